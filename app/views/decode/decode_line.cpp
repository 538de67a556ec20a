#include "app/views/decode/decode_line.h"

#include <charconv>
#include <optional>

#include "engine/base/text.h"

namespace tamsor {
namespace {

constexpr unsigned kFirstFlagByte = 0xE0;
constexpr std::string_view kPacketWord = "packet: ";
constexpr std::string_view kHidingWord = "space";
constexpr std::string_view kClosingWord = "end of";
constexpr std::string_view kHeadingRule = "----";
constexpr std::string_view kWideCharacter = "[00";

bool Contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

std::string Without(std::string_view text, std::string_view word) {
    std::string result;
    for (auto at = text.find(word); at != std::string_view::npos; at = text.find(word)) {
        result += text.substr(0, at);
        text.remove_prefix(at + word.size());
    }
    result += text;
    return result;
}

// Reads as far as it can: a number that is not there keeps the value that the line came with.
void ReadMark(std::string_view mark, CDecodeLine& line) {
    char separator = '<';
    for (std::uint32_t* number : {&line.offset, &line.length, &line.layer}) {
        mark = Trim(mark);
        if (!mark.starts_with(separator)) {
            return;
        }
        mark = Trim(mark.substr(1));
        const auto [end, error] = std::from_chars(mark.data(), mark.data() + mark.size(), *number, 16);
        if (error != std::errc()) {
            return;
        }
        mark.remove_prefix(static_cast<std::size_t>(end - mark.data()));
        separator = ',';
    }
}

void ReadValue(std::string_view value, CDecodeLine& line) {
    for (const char character : value) {
        const unsigned byte = static_cast<unsigned char>(character);
        const std::uint32_t flag = byte >= kFirstFlagByte ? 1u << (byte - kFirstFlagByte) : 0;
        if (flag != 0 && !line.Has(flag)) {
            line.flags |= flag;
        } else {
            line.text += character;
        }
    }
    if (!line.Has(DLF_LITERAL)) {
        line.closesLevel = Contains(line.text, kClosingWord);
        if (Contains(line.text, kHidingWord)) {
            line.flags |= DLF_HIDDEN;
        }
    }
}

void Continue(CDecodeLine& line, const CDecodeLine& continuation) {
    if (continuation.Has(DLF_LITERAL) && !line.Has(DLF_LITERAL)) {
        line.text = Without(line.text, kPacketWord);
        line.flags |= DLF_LITERAL;
    }
    const std::uint32_t end = continuation.offset + continuation.length;
    if (end >= line.offset) {
        line.length = end - line.offset;
    }
    if (!continuation.Has(DLF_NOBLANK)) {
        line.text += ' ';
    }
    line.text += continuation.GetLabel();
    line.closesLevel = line.closesLevel || continuation.closesLevel;
}

std::string ValueOf(std::string_view text) {
    const auto colon = text.find(':');
    return std::string(colon == std::string_view::npos ? text : Trim(text.substr(colon + 1)));
}

std::string NarrowWideText(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) {
        return std::string(text);
    }
    std::string result = std::string(Trim(text.substr(0, colon))) + ": ";
    for (auto at = text.find(kWideCharacter, colon); at != std::string_view::npos;
         at = text.find(kWideCharacter, at + 1)) {
        result += text.substr(at + kWideCharacter.size(), 1);
    }
    return result;
}

}  // namespace

std::string CDecodeLine::GetLabel() const {
    const bool literal = Has(DLF_LITERAL);
    std::string label = literal ? text : Without(text, kPacketWord);
    if (Has(DLF_APPENDVALUE | DLF_VALUEONLY) || (Has(DLF_MERGEVALUE) && !isMerged)) {
        label = ValueOf(label);
    }
    if (Has(DLF_WIDETEXT)) {
        label = NarrowWideText(label);
    }
    if (isHeading) {
        label = std::string(Trim(literal ? label : Without(label, kHeadingRule)));
        if (!label.ends_with(':')) {
            label += ':';
        }
    }
    return label + suffix;
}

ParsedDecodeText ParseDecodeText(std::string_view text) {
    ParsedDecodeText parsed;
    CDecodeLine previousMark;
    std::optional<std::size_t> previousVisible;
    if (Trim(text).empty()) {
        return parsed;
    }
    for (const std::string_view piece : Split(Trim(text), '\n')) {
        const std::string_view raw = Trim(piece);
        const auto bar = raw.find('|');
        if (bar == std::string_view::npos) {
            parsed.rawLines.emplace_back(raw);
            continue;
        }
        ReadMark(raw.substr(0, bar), previousMark);
        CDecodeLine line = previousMark;
        const std::string_view value = Trim(raw.substr(bar + 1));
        ReadValue(value, line);
        parsed.rawLines.push_back(std::string(raw.substr(0, raw.size() - value.size())) + line.text);

        if (line.Has(DLF_APPEND | DLF_APPENDVALUE) && previousVisible) {
            Continue(parsed.lines[*previousVisible], line);
            continue;
        }
        if (!line.Has(DLF_HIDDEN)) {
            previousVisible = parsed.lines.size();
        }
        parsed.lines.push_back(std::move(line));
    }
    return parsed;
}

}  // namespace tamsor
