// Tag, length and value of BER, read through the checked cursor. Definite lengths only, as H.248 uses.
#pragma once

#include <cstdint>
#include <optional>

#include "libs/decode/byte_cursor.h"

namespace tamsor::decode {

struct BerElement {
    static constexpr std::uint8_t kUniversal = 0;
    static constexpr std::uint8_t kContext = 2;

    std::uint8_t tagClass = 0;
    bool isConstructed = false;
    std::uint32_t tag = 0;
    ByteCursor content;
    // The whole element, header included.
    ByteRange range;

    bool Is(std::uint32_t contextTag) const { return tagClass == kContext && tag == contextTag; }
    // An INTEGER of up to 32 bits without its sign; the low 32 bits of a longer one.
    std::uint32_t Unsigned() const;
};

// Nothing, and the cursor failed, when the element is damaged or cut short.
std::optional<BerElement> ReadBerElement(ByteCursor& cursor);

}  // namespace tamsor::decode
