#include "extensions/sccp/wire/layout_walker.h"

#include <algorithm>

#include "extensions/sccp/wire/message_header.h"

namespace tamsor::sccp {
namespace {

// A count comes from the wire, so past the end of the message a list stops at about this many lines.
constexpr std::size_t kMaxMissingRecords = 559;

CSccpFieldStatus CheckText(const CSccpField& field, std::span<const std::uint8_t> bytes) {
    if (field.maximum != 0 && bytes.size() > field.maximum) {
        return CSccpFieldStatus::TooLong;
    }
    const bool terminated = std::find(bytes.begin(), bytes.end(), 0) != bytes.end();
    return terminated ? CSccpFieldStatus::Ok : CSccpFieldStatus::NotTerminated;
}

CSccpFieldStatus CheckNumber(const CSccpField& field, ValueTable table, std::uint32_t value) {
    if (field.maximum != 0 && value > field.maximum) {
        return CSccpFieldStatus::AboveMaximum;
    }
    const bool named = table == ValueTable::None || LookUpValue(table, value);
    return named ? CSccpFieldStatus::Ok : CSccpFieldStatus::NotInTable;
}

}  // namespace

LayoutWalker::LayoutWalker(std::span<const std::uint8_t> data, SccpVersion version,
                           std::vector<FieldRecord>* records)
    : size_(static_cast<std::uint32_t>(data.size())), cursor_(data), version_(version), records_(records) {}

void LayoutWalker::WalkMessage(std::string_view name, const Layout& body) {
    ByteCursor header = cursor_;
    header.Skip(sizeof(std::uint32_t));
    if (const std::uint32_t version = header.U32Le(); header.Ok() && version != kDescribedHeaderVersion) {
        undescribedVersion_ = version;
    }
    const std::size_t whole = BeginGroup("SCCP Message");
    const std::size_t prefix = BeginGroup("SCCP Prefix");
    Step(U32("Length"));
    Step(U32("Type"));
    EndGroup(prefix, {kPrefixSize, kPrefixSize});

    const std::size_t message = BeginGroup(name);
    const auto bodySize = static_cast<std::uint32_t>(cursor_.Remaining());
    Walk(body);
    if (const auto leftOver = static_cast<std::uint32_t>(cursor_.Remaining())) {
        status_ = CSccpFieldStatus::BytesLeftOver;
        Add({"Unknown Field", CSccpFieldKind::U32, leftOver, status_});
    }
    if (undescribedVersion_) {
        status_ = CSccpFieldStatus::NotDescribed;
    }
    EndGroup(message, {bodySize, bodySize});
    EndGroup(whole, {size_, size_});
    if (records_) {
        (*records_)[message].status = status_;
        (*records_)[message].value = undescribedVersion_.value_or(kDescribedHeaderVersion);
    }
}

void LayoutWalker::Walk(const Layout& layout) {
    for (const LayoutNode& node : layout) {
        if (skipped_) {
            return;
        }
        std::visit([this](const auto& content) { Step(content); }, node.content);
    }
}

std::size_t LayoutWalker::BeginGroup(std::string_view name) {
    Add({name, CSccpFieldKind::GroupBegin});
    return recordCount_ - 1;
}

void LayoutWalker::EndGroup(std::size_t group, const GroupMarkers& markers) {
    std::string_view name = markers.endName;
    if (records_) {
        FieldRecord& begin = (*records_)[group];
        begin.width = markers.beginWidth;
        name = name.empty() ? begin.name : name;
    }
    Add({name, CSccpFieldKind::GroupEnd, markers.endWidth});
}

void LayoutWalker::RepeatSteps(std::uint32_t count, const std::function<void()>& steps) {
    std::size_t missing = 0;
    std::size_t missingPerEntry = 0;
    for (std::uint32_t entry = 0;
         entry < count && !skipped_ && missing + missingPerEntry <= kMaxMissingRecords; ++entry) {
        const bool pastEnd = cursor_.AtEnd();
        const std::size_t before = recordCount_;
        steps();
        if (pastEnd) {
            missingPerEntry = recordCount_ - before;
            missing += missingPerEntry;
        }
    }
}

void LayoutWalker::Step(const CSccpField& field) {
    if (undescribedVersion_ && field.kind == CSccpFieldKind::Ipv4Address) {
        // Newer versions put the address family before an address and make room for IPv6, so from the
        // first address on nothing stands where the catalogue expects it: an address, a port or a call
        // reference read there would be made up.
        SkipUndescribed(static_cast<std::uint32_t>(cursor_.Remaining()));
        skipped_ = true;
        return;
    }
    const std::uint32_t width = field.width.Of(captures_);
    const auto offset = static_cast<std::uint32_t>(cursor_.Offset());
    const FieldRecord record = Read(field, width);
    // An empty key or data block is listed as missing, but the message lacks nothing for it.
    if (record.status != CSccpFieldStatus::Ok && width != 0) {
        status_ = record.status;
        hasErrors_ = true;
    }
    if (field.slot != Slot::None) {
        if (record.status == CSccpFieldStatus::Ok || record.status == CSccpFieldStatus::AboveMaximum) {
            captures_.Set(field.slot, field.kind == CSccpFieldKind::Text ? offset : record.value);
        } else {
            // An entry of a list must not be laid out by the value of the entry before it.
            captures_.Clear(field.slot);
        }
    }
    Add(record);
}

FieldRecord LayoutWalker::Read(const CSccpField& field, std::uint32_t width) {
    FieldRecord record{field.name, field.kind};
    ByteCursor bytes = cursor_.TakeUpTo(width);
    record.bytes = bytes.Rest();
    record.width = static_cast<std::uint32_t>(record.bytes.size());
    if (record.width == 0) {
        record.status = CSccpFieldStatus::Missing;
    } else if (record.width < width) {
        record.status = CSccpFieldStatus::Short;
    } else if (field.kind == CSccpFieldKind::Text) {
        record.status = CheckText(field, record.bytes);
    } else {
        record.table = version_ == SccpVersion::V303 ? field.table303 : field.table401;
        record.value = bytes.NumberLe(width);
        record.status = CheckNumber(field, record.table, record.value);
    }
    return record;
}

void LayoutWalker::Step(const Group& group) {
    const std::size_t begin = BeginGroup(group.name);
    Walk(group.body);
    const std::uint32_t width = group.width.Of(captures_);
    const bool cut = group.cutMarkers && !captures_.Has(group.width.first);
    EndGroup(begin, cut ? *group.cutMarkers : GroupMarkers{width, width, group.endName});
}

void LayoutWalker::Step(const Repeat& repeat) {
    RepeatSteps(std::max(captures_.Get(repeat.count), repeat.minimum),
                [this, &repeat] { Walk(repeat.body); });
}

void LayoutWalker::Step(const Switch& choice) {
    const std::optional<std::uint32_t> selector = captures_.Find(choice.selector);
    for (const Switch::Case& candidate : choice.cases) {
        if (std::find(candidate.values.begin(), candidate.values.end(), selector) != candidate.values.end()) {
            Walk(candidate.body);
            return;
        }
    }
    Walk(choice.otherwise);
}

void LayoutWalker::Step(const Since401& fields) {
    if (version_ == SccpVersion::V401) {
        Walk(fields.body);
    }
}

void LayoutWalker::Step(const InNewerVersions& fields) {
    if (!undescribedVersion_ || cursor_.Remaining() != fields.size) {
        return;
    }
    for (const LayoutNode& node : fields.body) {
        const CSccpField& field = std::get<CSccpField>(node.content);
        if (field.kind == CSccpFieldKind::Skip) {
            SkipUndescribed(field.width.base);
        } else {
            Step(field);
        }
    }
    skipped_ = true;
}

void LayoutWalker::SkipUndescribed(std::uint32_t width) {
    FieldRecord record{{}, CSccpFieldKind::U32, 0, CSccpFieldStatus::NotDescribed};
    record.value = *undescribedVersion_;
    record.bytes = cursor_.TakeUpTo(width).Rest();
    record.width = static_cast<std::uint32_t>(record.bytes.size());
    Add(record);
}

void LayoutWalker::Add(const FieldRecord& record) {
    ++recordCount_;
    if (records_) {
        records_->push_back(record);
    }
}

std::vector<FieldRecord> ListFields(std::string_view name, const Layout& body, SccpVersion version,
                                    std::span<const std::uint8_t> data) {
    std::vector<FieldRecord> records;
    LayoutWalker(data, version, &records).WalkMessage(name, body);
    return records;
}

}  // namespace tamsor::sccp
