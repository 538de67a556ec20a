// Reads one message's bytes along its layout. All state belongs to the pass, so any number of threads
// may decode and dump at once.
#pragma once

#include <cstddef>
#include <functional>

#include "extensions/sccp/sccp_types.h"
#include "extensions/sccp/wire/layout.h"
#include "libs/decode/byte_cursor.h"

namespace tamsor::sccp {

// A field or a group marker as it was found.
struct FieldRecord {
    std::string_view name;
    CSccpFieldKind kind;
    std::uint32_t width = 0;
    CSccpFieldStatus status = CSccpFieldStatus::Ok;
    ValueTable table = ValueTable::None;
    std::uint32_t value = 0;
    std::span<const std::uint8_t> bytes;
};

class LayoutWalker {
public:
    // With `records`, every field is listed there as well.
    LayoutWalker(std::span<const std::uint8_t> data, SccpVersion version,
                 std::vector<FieldRecord>* records = nullptr);

    // The prefix, and then the body, which starts at the message id.
    void WalkMessage(std::string_view name, const Layout& body);

    const Captures& GetCaptures() const { return captures_; }
    // Not described when the header announces a version that the catalogue does not describe; else that
    // of the last field that failed, unless bytes were left over.
    CSccpFieldStatus GetStatus() const { return status_; }
    bool HasErrors() const { return hasErrors_; }

    // The steps that a Procedure is made of. A group's width often depends on a field inside it, so the
    // opening marker is completed when the group ends.
    void Walk(const Layout& layout);
    std::size_t BeginGroup(std::string_view name);
    void EndGroup(std::size_t group, const GroupMarkers& markers);
    void RepeatSteps(std::uint32_t count, const std::function<void()>& steps);

private:
    void Step(const CSccpField& field);
    void Step(const Group& group);
    void Step(const Repeat& repeat);
    void Step(const Switch& choice);
    void Step(const Since401& fields);
    void Step(const InNewerVersions& fields);
    void Step(Procedure procedure) { procedure(*this); }

    FieldRecord Read(const CSccpField& field, std::uint32_t width);
    void Add(const FieldRecord& record);
    void SkipUndescribed(std::uint32_t width);

    std::uint32_t size_;
    ByteCursor cursor_;
    SccpVersion version_;
    std::vector<FieldRecord>* records_;
    std::size_t recordCount_ = 0;
    Captures captures_;
    CSccpFieldStatus status_ = CSccpFieldStatus::Ok;
    bool hasErrors_ = false;
    // Set when the header's version is not the one that the catalogue describes.
    std::optional<std::uint32_t> undescribedVersion_;
    // The rest of the message was passed over as laid out by that version.
    bool skipped_ = false;
};

std::vector<FieldRecord> ListFields(std::string_view name, const Layout& body, SccpVersion version,
                                    std::span<const std::uint8_t> data);

}  // namespace tamsor::sccp
