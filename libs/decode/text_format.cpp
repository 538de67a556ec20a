/*
 * Turns the parts of a decode line into text at the end of a string that the caller owns.
 * Concatenate picks an overload by each part's type and runs them in the order of the parts.
 */
#include "libs/decode/text_format.h"

#include <algorithm>

namespace tamsor::decode {

// The result points into the table or is `fallback` itself, so it lives no longer than they do.
std::string_view NameOf(ValueNames names, std::uint32_t value, std::string_view fallback) {
    for (const ValueName& entry : names) {
        if (entry.value == value) {
            return entry.name;
        }
    }
    return fallback;
}

void AppendHexDigits(std::string& text, std::uint32_t value, int digits) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    for (int position = 7; position >= 0; --position) {
        // Keeps all higher digits, so zeros after the first nonzero digit are written. 0x800 with
        // four digits gives "0800"; 0x1234 with two still gives "1234".
        const std::uint32_t leading = value >> (4 * position);
        if (leading != 0 || position < digits) {
            text += kDigits[leading & 0xF];
        }
    }
}

void Append(std::string& text, std::string_view part) {
    // Every summary is made of such parts, nearly all of them printable already: the text grows once,
    // and only the bytes that are not printable are replaced.
    const std::size_t start = text.size();
    text.append(part);
    for (std::size_t index = start; index < text.size(); ++index) {
        // Bytes from 0x80 up are caught whether char is signed (below ' ') or not (above '~').
        if (const char character = text[index]; character < ' ' || character > '~') {
            text[index] = '.';
        }
    }
}

void Append(std::string& text, const Named& part) {
    text += Concatenate(NameOf(part.names, part.value), " (", part.value, ")");
}

void Append(std::string& text, const Hex& part) {
    text += "0x";
    AppendHexDigits(text, part.value, part.digits);
}

void Append(std::string& text, const HexBytes& part) {
    std::string_view separator;
    for (const std::uint8_t byte : part.bytes.first(std::min(part.limit, part.bytes.size()))) {
        text += separator;
        AppendHexDigits(text, byte, 2);
        separator = part.separator;
    }
    // Forty bytes with a limit of 32 end in " ..."; exactly 32 do not.
    if (part.bytes.size() > part.limit) {
        text += " ...";
    }
}

void Append(std::string& text, const Flag& part) {
    text += part.isSet ? "Set" : "Not set";
}

void Append(std::string& text, const IpAddress& part) {
    text += part.ToText();
}

}  // namespace tamsor::decode
