#include "extensions/sccp/wire/decode_text.h"

#include <algorithm>
#include <cstdio>

namespace tamsor::sccp {
namespace {

constexpr char kMalformedFlag[] = "\xF5 ";
constexpr char kMissingFlag[] = "\xF1 ";
// Tells the host that words such as "end of" in this line are content, not structure.
constexpr char kLiteralFlag[] = "\xF4";

constexpr std::uint8_t kPhraseEscape = 0x80;
constexpr std::uint32_t kLowSevenBits = 0x7F;

std::string LinePrefix(std::uint32_t offset, std::uint32_t width, int level) {
    char prefix[40];
    std::snprintf(prefix, sizeof prefix, "<%04X,%04X,%04X> | ", offset, width, static_cast<unsigned>(level));
    return prefix;
}

std::string Title(const FieldRecord& group) {
    const std::size_t arrow = group.name.find('>');
    return std::string(arrow == std::string_view::npos ? group.name : group.name.substr(arrow + 1));
}

std::string Heading(const FieldRecord& group) {
    switch (group.status) {
    case CSccpFieldStatus::Ok:
        return Title(group);
    case CSccpFieldStatus::Short:
    case CSccpFieldStatus::Missing:
        return kMalformedFlag + Title(group) + " : Corrupted - Short of Length\n";
    case CSccpFieldStatus::BytesLeftOver:
        return Title(group) + " : Unknown Fields\n";
    case CSccpFieldStatus::NotDescribed:
        return Title(group) + " : Not Fully Decoded, Header Version " + std::to_string(group.value) + "\n";
    default:
        return kMalformedFlag + Title(group) + ": Corrupted Fields\n";
    }
}

// The decode tree takes the first of each byte from 0xE0 up in a line for a flag, and drops it. From 0xF1 on
// the flags mark, merge, group or hide lines, so those bytes of a station's text become "." as control
// characters do, which could break or forge a line. The others stay as they came, accented or UTF-8.
std::string Printable(std::string text) {
    constexpr unsigned char kFirstFlagThatActs = 0xF1;
    constexpr unsigned char kFirstPrintable = 0x20;
    constexpr unsigned char kDelete = 0x7F;
    std::replace_if(
        text.begin(), text.end(),
        [](unsigned char c) { return c < kFirstPrintable || c == kDelete || c >= kFirstFlagThatActs; }, '.');
    return text;
}

// The flags below 0xF1 change nothing in a station text's line, so one of each byte of them that the text
// holds goes ahead of it: the tree takes those, and the text's own bytes reach it whole.
std::string FlagsThatKeep(std::string_view text) {
    constexpr unsigned char kFirstFlag = 0xE0;
    constexpr unsigned char kLastFlagThatKeeps = 0xF0;
    std::string flags;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= kFirstFlag && byte <= kLastFlagThatKeeps && flags.find(c) == std::string::npos) {
            flags += c;
        }
    }
    return flags;
}

std::string TextValue(const FieldRecord& field, const PhraseDictionary& dictionary) {
    if (field.bytes.size() < 2 || field.bytes[0] != kPhraseEscape) {
        return TextUpToNul(field.bytes);
    }
    const std::uint32_t index = field.bytes[1] & kLowSevenBits;
    const std::string* phrase = dictionary.GetPhrase(index);
    return phrase ? *phrase : std::to_string(PhraseDictionary::KeyOf(index));
}

std::string NumberValue(const FieldRecord& field) {
    if (field.kind == CSccpFieldKind::Ipv4Address) {
        return FormatAddress(field.value);
    }
    if (field.table != ValueTable::None) {
        const std::optional<std::string_view> name = LookUpValue(field.table, field.value);
        return name ? std::string(*name) : std::string(kMalformedFlag) + "Unknown";
    }
    return std::to_string(field.kind == CSccpFieldKind::U8 ? field.value & kLowSevenBits : field.value);
}

std::string NumberLine(const FieldRecord& field) {
    char raw[32];
    std::snprintf(raw, sizeof raw, "%02Xh [%04ud] ", field.value, field.value);
    return raw + std::string(field.name) + " = " + NumberValue(field);
}

std::string FieldLine(const FieldRecord& field, const PhraseDictionary& dictionary) {
    const std::string name(field.name);
    switch (field.status) {
    case CSccpFieldStatus::Short:
        return kMalformedFlag + name + " =  Corrupted : Short of Length";
    case CSccpFieldStatus::Missing:
        return kMissingFlag + name + " = Missing";
    case CSccpFieldStatus::NotTerminated:
        return kMalformedFlag + name + " =  Corrupted : Not Null Terminated";
    case CSccpFieldStatus::TooLong:
        return kMalformedFlag + name + " = Corrupted : Longer Than Expected";
    case CSccpFieldStatus::AboveMaximum:
        return kMalformedFlag + NumberLine(field) + " Corrupted : Exceeded Maximum Value";
    case CSccpFieldStatus::BytesLeftOver:
        return name;
    case CSccpFieldStatus::NotDescribed:
        return "Not Decoded : Layout Of Header Version " + std::to_string(field.value);
    case CSccpFieldStatus::Ok:
    case CSccpFieldStatus::NotInTable:
        break;
    }
    if (field.kind == CSccpFieldKind::Text) {
        const std::string text = Printable(TextValue(field, dictionary));
        return kLiteralFlag + FlagsThatKeep(text) + name + " = " + text;
    }
    return NumberLine(field);
}

}  // namespace

std::string FormatDecodeText(std::span<const FieldRecord> fields, int level, std::uint32_t offset,
                             const PhraseDictionary& dictionary) {
    std::string text;
    for (const FieldRecord& field : fields) {
        switch (field.kind) {
        case CSccpFieldKind::GroupBegin:
            text += LinePrefix(offset, field.width, ++level) + "---- packet: " + Heading(field) + " ----\n";
            break;
        case CSccpFieldKind::GroupEnd:
            text += LinePrefix(offset - field.width, field.width, --level);
            text += "---- end of packet: " + Title(field) + " ---- \n";
            break;
        case CSccpFieldKind::Skip:
            offset += field.width;
            break;
        default:
            text += LinePrefix(offset, field.width, level) + FieldLine(field, dictionary) + '\n';
            offset += field.width;
            break;
        }
    }
    return text;
}

}  // namespace tamsor::sccp
