// Octets that are packed with small fields, as in the telephone network's protocols, described by tables.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "libs/decode/sink.h"

namespace tamsor::decode {

struct OctetField {
    std::string_view name;
    std::uint8_t mask;
    ValueNames names = {};  // Without them the value is shown as a number.
};

inline constexpr ValueName kNoOrYes[] = {{0, "No"}, {1, "Yes"}};

// An octet without its top bit is continued by the next.
constexpr bool IsContinued(std::uint8_t octet) {
    return (octet & 0x80) == 0;
}

// Reads one octet and writes a line for each of its fields. Beyond the end it writes nothing and answers an
// octet that is not continued, because most octets may be left out.
inline std::uint8_t ReadOctetFields(Sink& sink, ByteCursor& content,
                                    std::initializer_list<OctetField> fields) {
    if (content.AtEnd()) {
        return 0x80;
    }
    const std::uint8_t octet = content.U8();
    for (const OctetField& field : fields) {
        const std::uint32_t value = (octet & field.mask) >> std::countr_zero(field.mask);
        if (field.names.empty()) {
            sink.Field(content.Last(1), field.name, value);
        } else {
            sink.Field(content.Last(1), field.name, Named{field.names, value});
        }
    }
    return octet;
}

// Passes over the octets that continue `last`.
inline void SkipContinuation(Sink& sink, ByteCursor& content, std::uint8_t last, std::string_view name) {
    std::size_t count = 0;
    while (IsContinued(last) && count < content.Remaining()) {
        last = content.Peek(count++);
    }
    sink.Data(content.Take(count), name);
}

}  // namespace tamsor::decode
