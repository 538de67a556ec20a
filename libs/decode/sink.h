#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "libs/decode/byte_cursor.h"
#include "libs/decode/decoded_field.h"
#include "libs/decode/detail_text.h"
#include "libs/decode/text_format.h"
#include "libs/decode/text_scan.h"

namespace tamsor::decode {

// Closes a group of decode lines when it goes out of scope.
class [[nodiscard]] GroupScope {
public:
    explicit GroupScope(DetailText* detail) : detail_(detail) {}
    GroupScope(const GroupScope&) = delete;
    GroupScope& operator=(const GroupScope&) = delete;
    ~GroupScope() {
        if (detail_ != nullptr) {
            detail_->CloseGroup();
        }
    }

private:
    DetailText* detail_;
};

// The one-line summary of a frame, a few short names: each is copied in place, a byte at a time, which
// costs less than the calls of a growing string.
class SummaryText {
public:
    std::string_view View() const { return {bytes_.data(), size_}; }
    bool IsEmpty() const { return size_ == 0; }
    void Clear() { size_ = 0; }

    // A parser's own name is printable as written; text taken from the frame shows "." in place of each
    // byte outside printable ASCII.
    template <bool isPrintable>
    [[gnu::always_inline]] void Add(std::string_view text) {
        if (bytes_.size() - size_ < text.size()) [[unlikely]] {
            Grow(text.size());
        }
        char* out = bytes_.data() + size_;
        if (text.size() <= kShortTextSize && (isPrintable || IsPrintableShortText(text))) [[likely]] {
            CopyShortText(out, text);
        } else {
            for (const char character : text) {
                *out++ = isPrintable || (character >= ' ' && character <= '~') ? character : '.';
            }
        }
        size_ += text.size();
    }

private:
    void Grow(std::size_t more);

    std::vector<char> bytes_;
    std::size_t size_ = 0;
};

// Where a parser writes what it finds: field records, the summary, and decode lines. Lines are
// given as pieces (see text_format.h) and are formatted only in a detail decode, so one parser
// serves both kinds of decode. Used by one thread at a time.
class Sink {
public:
    // Without `detail` the lines are dropped.
    explicit Sink(DetailText* detail = nullptr) : detail_(detail) {}
    // It points into its own records.
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;

    // Readies the sink for the next frame and keeps its memory.
    void Clear() {
        nextField_ = fields_.data();
        if (!keptTexts_.empty()) {
            keptTexts_.clear();
        }
        summary_.Clear();
        isMalformed_ = false;
    }

    void Record(FieldId id, std::uint32_t value = 0, std::uint32_t value2 = 0) {
        Add({id, value, value2, {}});
    }
    // The text is not copied: it is part of the frame, a constant, or the answer of Keep().
    void RecordText(FieldId id, std::string_view text, std::uint32_t value = 0) { Add({id, value, 0, text}); }
    // Holds a computed text until the next decode.
    std::string_view Keep(std::string text) { return keptTexts_.emplace_back(std::move(text)); }

    // Adds a name to the summary, behind "->" unless it is the first.
    template <typename... Parts>
    void Summary(const Parts&... parts) {
        if (!summary_.IsEmpty()) {
            summary_.Add<true>("->");
        }
        ExtendSummary(parts...);
    }
    // Lengthens the summary's last name.
    template <typename... Parts>
    void ExtendSummary(const Parts&... parts) {
        (AppendToSummary(parts), ...);
    }

    // For skipping work that only lines need.
    bool WantsDetail() const { return detail_ != nullptr; }

    // A protocol's heading. Opened inside another group, it nests there. A heading's range grows to
    // cover its lines, so its length may be given as 0.
    GroupScope Protocol(ByteRange range, std::string_view name) {
        return Open(GroupKind::Protocol, range, name);
    }
    // The heading of the protocol that the frame is about; the views start at it.
    GroupScope ApplicationProtocol(ByteRange range, std::string_view name) {
        return Open(GroupKind::ApplicationProtocol, range, name);
    }
    // A heading inside a protocol. The tree remembers by their texts which headings are expanded.
    template <typename... Parts>
    GroupScope Group(ByteRange range, const Parts&... parts) {
        return Open(GroupKind::Group, range, parts...);
    }

    template <typename... Parts>
    void Line(ByteRange range, const Parts&... parts) {
        if (detail_ != nullptr) [[unlikely]] {
            detail_->AddLine(range, Concatenate(parts...));
        }
    }
    // The line "name: value".
    template <typename... Parts>
    void Field(ByteRange range, std::string_view name, const Parts&... value) {
        Line(range, name, ": ", value...);
    }
    // A line of its own in the text, which the tree shows as the end of the line before.
    template <typename... Parts>
    void Continuation(ByteRange range, const Parts&... parts) {
        if (detail_ != nullptr) {
            detail_->AddLine(range, Concatenate(parts...), LineFlag::Append);
        }
    }
    // A line that names a fault, and marks the frame as malformed.
    template <typename... Parts>
    void Malformed(ByteRange range, const Parts&... parts) {
        isMalformed_ = true;
        if (detail_ != nullptr) {
            detail_->AddLine(range, Concatenate(parts...), LineFlag::Malformed);
        }
    }
    // A line for a mandatory field that is absent.
    void Missing(std::size_t offset, std::string_view name);
    // A line for bytes that are not taken apart; nothing when there are none.
    void Data(const ByteCursor& bytes, std::string_view name) {
        if (!bytes.AtEnd()) {
            Line(bytes.RestRange(), name, " (", bytes.Remaining(),
                 bytes.Remaining() == 1 ? " byte): " : " bytes): ", HexBytes{bytes.Rest()});
        }
    }

    // Whether `count` more bytes are there. If not, reports `what` as cut short.
    bool Need(const ByteCursor& cursor, std::size_t count, std::string_view what) {
        if (!cursor.Has(count)) [[unlikely]] {
            Malformed(cursor.RestRange(), what, " is cut short");
            return false;
        }
        return true;
    }

    // Each reads a big-endian number of `size` bytes and writes its line, if the bytes are there.
    std::uint32_t ReadNumber(ByteCursor& cursor, std::size_t size, std::string_view name) {
        const std::uint32_t value = cursor.Number(size);
        FieldIfRead(cursor, size, name, value);
        return value;
    }
    std::uint32_t ReadHex(ByteCursor& cursor, std::size_t size, std::string_view name) {
        const std::uint32_t value = cursor.Number(size);
        FieldIfRead(cursor, size, name, Hex{value, static_cast<int>(2 * size)});
        return value;
    }
    std::uint32_t ReadNamed(ByteCursor& cursor, std::size_t size, std::string_view name, ValueNames names) {
        const std::uint32_t value = cursor.Number(size);
        FieldIfRead(cursor, size, name, Named{names, value});
        return value;
    }

    DecodedFields GetFields() const {
        return {fields_.data(), static_cast<std::size_t>(nextField_ - fields_.data())};
    }
    std::string_view GetSummary() const { return summary_.View(); }
    bool IsMalformed() const { return isMalformed_; }

private:
    // Every frame makes a few dozen records: nearly always a store and a step. The slots behind the
    // next one are kept from frame to frame and never read. The place is a pointer, which no store of a
    // record can alias, so that a run of records keeps it in a register.
    void Add(const DecodedField& field) {
        if (nextField_ == fieldsEnd_) [[unlikely]] {
            GrowFields();
        }
        *nextField_++ = field;
    }
    void GrowFields();

    // A parser's own name for a protocol or a message is printable as written, so only text taken from
    // the frame is checked for bytes to show as ".".
    template <std::size_t size>
    void AppendToSummary(const char (&name)[size]) {
        summary_.Add<true>({name, size - 1});
    }
    template <typename Part>
    void AppendToSummary(const Part& part) {
        if constexpr (std::is_convertible_v<const Part&, std::string_view>) {
            summary_.Add<false>(part);
        } else {
            // Numbers and named values are formatted as in a decode line.
            std::string text;
            Append(text, part);
            summary_.Add<true>(text);
        }
    }

    template <typename... Parts>
    GroupScope Open(GroupKind kind, ByteRange range, const Parts&... parts) {
        if (detail_ != nullptr) [[unlikely]] {
            detail_->OpenGroup(kind, Concatenate(parts...), range);
        }
        return GroupScope(detail_);
    }
    template <typename Value>
    void FieldIfRead(const ByteCursor& cursor, std::size_t size, std::string_view name, const Value& value) {
        if (detail_ != nullptr && cursor.Ok()) [[unlikely]] {
            Field(cursor.Last(size), name, value);
        }
    }

    DetailText* detail_;
    std::vector<DecodedField> fields_;
    DecodedField* nextField_ = nullptr;
    DecodedField* fieldsEnd_ = nullptr;
    std::deque<std::string> keptTexts_;
    SummaryText summary_;
    bool isMalformed_ = false;
};

}  // namespace tamsor::decode
