#include "engine/layers/layer.h"

#include <ostream>

#include "engine/base/record_archive.h"
#include "engine/base/traffic_statistics.h"
#include "engine/layers/built_in_protocol.h"
#include "engine/layers/call_message.h"
#include "engine/layers/decoding/decode_engine.h"
#include "engine/layers/filter/tsq_event.h"
#include "engine/layers/item_records.h"
#include "libs/decode/text_scan.h"

namespace tamsor {

CLayer::~CLayer() {
    // The items point into the frame, which goes before the node does.
    AttachChildren({});
    delete callId_.load(std::memory_order_relaxed);
}

Handle<CLayer> CLayer::Load(CSerialFile& file) {
    Handle<CLayer> layer = CreateFromFile(file);
    if (layer) {
        layer->Read(file);
    }
    return file.Failed() ? nullptr : std::move(layer);
}

namespace {

// Where the marker first stands in the text, or the text's size when it does not. Every layer looks for
// its marker of a few letters in a summary of a few short names: a search of the first letter by chunks
// of bytes, each find of it checked in place, costs less than a general search with its calls.
std::size_t FindMarker(std::string_view text, std::string_view marker) {
    if (marker.empty()) {
        return 0;
    }
    const auto isMarkerAt = [&](std::size_t at) {
        for (std::size_t index = 1; index < marker.size(); ++index) {
            if (text[at + index] != marker[index]) {
                return false;
            }
        }
        return true;
    };
    const Bytes bytes = AsBytes(text);
    const auto first = static_cast<std::uint8_t>(marker.front());
    for (std::size_t at = 0; at + marker.size() <= text.size(); ++at) {
        const std::uint8_t* const found =
            decode::FindByte(bytes.subspan(at, text.size() - marker.size() + 1 - at), first);
        if (found == nullptr) {
            break;
        }
        at = static_cast<std::size_t>(found - bytes.data());
        if (isMarkerAt(at)) {
            return at;
        }
    }
    return text.size();
}

}  // namespace

void CLayer::SetSummaryText(std::string_view text) {
    if (const std::size_t start = FindMarker(text, GetMarker()); start != text.size()) {
        text.remove_prefix(start);
    }
    summary_.Assign(text.substr(0, kMaxSummaryLength));
}

const CDecodeNode* CLayer::GetNode(std::uint16_t itemIndex) const {
    return itemIndex == kLayerItemIndex ? this : GetItem(itemIndex);
}

bool CLayer::Match(const CTsqEvent& event) const {
    return event.EvaluateItem(*this);
}

void CLayer::UpdateStatistics(CTrafficStatistics& statistics) const {
    statistics.Add(TrafficCounter::EthernetBytes, frame_->GetDataLength());
    statistics.Add(TrafficCounter::EthernetPackets);
}

Handle<CCallMessage> CLayer::CreateCallMessage(CallMessageMode) const {
    return nullptr;
}

std::string CLayer::GetCallSummary() const {
    const Handle<CCallMessage> message = CreateCallMessage(CallMessageMode::Query);
    return std::string(message ? std::string_view(message->summary) : summary_.View());
}

std::string CLayer::DecodeDetails() const {
    return CDecodeEngine::RedecodeFrame(*this);
}

CExtensionProtocol* CLayer::GetProtocol() const {
    return &CBuiltInProtocol::Instance();
}

CLayer::CallRole CLayer::GetCallRole() const {
    CallRole role = callRole_.load(std::memory_order_relaxed);
    if (role == CallRole::Unknown) {
        role = CallRole::None;
        if (const std::optional<CallPart> part = PeekCallPart()) {
            if (part->hasCallInfo) {
                role = part->startsCall ? CallRole::Start : CallRole::Member;
            }
        } else if (const Handle<CCallMessage> message = CreateCallMessage(CallMessageMode::Query)) {
            // Nothing could join a call that has no identifier.
            const bool starts = message->startsCall && !message->callId.empty();
            role = starts ? CallRole::Start : CallRole::Member;
        }
        callRole_.store(role, std::memory_order_relaxed);
    }
    return role;
}

bool CLayer::HasCallInfo() const {
    return GetCallRole() != CallRole::None;
}

bool CLayer::StartsCall() const {
    return GetCallRole() == CallRole::Start;
}

std::string CLayer::GetCallId() const {
    const std::string* callId = callId_.load(std::memory_order_acquire);
    if (!callId) {
        const Handle<CCallMessage> message = CreateCallMessage(CallMessageMode::Query);
        auto made =
            std::make_unique<std::string>(message ? std::string_view(message->callId) : summary_.View());
        if (callId_.compare_exchange_strong(callId, made.get(), std::memory_order_acq_rel)) {
            callId = made.release();
        }
    }
    return *callId;
}

bool CLayer::Dump(int, std::uint32_t, std::ostream& out) const {
    return static_cast<bool>(out << DecodeDetails());
}

std::span<const std::uint8_t> CLayer::GetData() const {
    return frame_ ? frame_->GetData() : std::span<const std::uint8_t>();
}

std::uint32_t CLayer::GetTypeWord() const {
    return static_cast<std::uint32_t>(GetTypeId()) | std::uint32_t{GetClassVariant()} << 16;
}

std::uint32_t CLayer::Write(CSerialFile& file) const {
    const std::uint64_t start = file.GetPosition();
    CSerializable::Write(file);
    frame_->Write(file);
    CRecordArchive archive(file, CRecordArchive::Direction::Store);
    // A storing archive only reads the fields that it is shown.
    const_cast<CLayer*>(this)->Serialize(archive);
    return static_cast<std::uint32_t>(file.GetPosition() - start);
}

std::uint32_t CLayer::Read(CSerialFile& file) {
    const std::uint64_t start = file.GetPosition();
    frame_ = CFrame::Load(file);
    if (frame_) {
        CRecordArchive archive(file, CRecordArchive::Direction::Load);
        Serialize(archive);
    }
    return static_cast<std::uint32_t>(file.GetPosition() - start);
}

void CLayer::Serialize(CRecordArchive& archive) {
    archive(summary_);
    SerializeNodeTree(archive, *this);
}

}  // namespace tamsor
