#include "engine/layers/item_records.h"

#include <algorithm>
#include <mutex>
#include <sstream>

#include "engine/base/record_archive.h"
#include "engine/extension/decode_node.h"
#include "engine/extension/extension_protocol.h"

namespace tamsor {
namespace {

// Pages live no longer than the process, so a protocol is named by the order in which it first spilled.
class CProtocolNumbers {
public:
    std::uint32_t NumberOf(CExtensionProtocol* protocol) {
        const std::lock_guard lock(mutex_);
        auto found = std::find(protocols_.begin(), protocols_.end(), protocol);
        if (found == protocols_.end()) {
            found = protocols_.insert(found, protocol);
        }
        return static_cast<std::uint32_t>(found - protocols_.begin());
    }

    CExtensionProtocol* Find(std::uint32_t number) {
        const std::lock_guard lock(mutex_);
        return number < protocols_.size() ? protocols_[number] : nullptr;
    }

private:
    std::mutex mutex_;
    std::vector<CExtensionProtocol*> protocols_;
};

CProtocolNumbers protocolNumbers;

struct NodeMarks {
    static constexpr std::uint8_t kTrigger = 1;
    static constexpr std::uint8_t kMalformed = 2;

    static NodeMarks Of(const CDecodeNode& node) {
        return {static_cast<std::uint8_t>((node.HasTriggerMark() ? kTrigger : 0) |
                                          (node.IsMalformed() ? kMalformed : 0))};
    }
    void ApplyTo(CDecodeNode& node) const {
        node.SetTriggerMark(bits & kTrigger);
        node.SetMalformed(bits & kMalformed);
    }

    std::uint8_t bits = 0;
};

struct ItemRecord {
    std::uint32_t protocol = 0;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    NodeMarks marks;
    std::string key;

    void Serialize(CRecordArchive& archive) { archive(protocol, offset, length, marks, key); }
};

ItemRecord Describe(const CDecodeNode& item, std::span<const std::uint8_t> frame) {
    std::ostringstream key;
    item.GetProtocol()->GetMessageKey(key, item);
    return {protocolNumbers.NumberOf(item.GetProtocol()),
            static_cast<std::uint32_t>(item.GetData().data() - frame.data()), item.GetDataLength(),
            NodeMarks::Of(item), key.str()};
}

CDecodeNode* Rebuild(const ItemRecord& record, std::span<const std::uint8_t> frame) {
    CExtensionProtocol* protocol = protocolNumbers.Find(record.protocol);
    if (!protocol || record.offset > frame.size() || record.length > frame.size() - record.offset) {
        return nullptr;
    }
    std::istringstream key(record.key);
    CDecodeNode* item = protocol->LoadMessage(key, frame.subspan(record.offset, record.length));
    if (item) {
        record.marks.ApplyTo(*item);
    }
    return item;
}

void StoreTree(CRecordArchive& archive, const CLayerNode& layer) {
    NodeMarks marks = NodeMarks::Of(layer);
    std::vector<ItemRecord> records;
    for (const CDecodeNode* item : layer.GetChildren()) {
        records.push_back(Describe(*item, layer.GetData()));
    }
    archive(marks, records);
}

void LoadTree(CRecordArchive& archive, CLayerNode& layer) {
    NodeMarks marks;
    std::vector<ItemRecord> records;
    archive(marks, records);
    marks.ApplyTo(layer);
    std::vector<CDecodeNode*> items;
    for (const ItemRecord& record : records) {
        if (CDecodeNode* item = Rebuild(record, layer.GetData())) {
            items.push_back(item);
        }
    }
    layer.AttachChildren(std::move(items));
}

}  // namespace

void SerializeNodeTree(CRecordArchive& archive, CLayerNode& layer) {
    if (archive.IsLoading()) {
        LoadTree(archive, layer);
    } else {
        StoreTree(archive, layer);
    }
}

}  // namespace tamsor
