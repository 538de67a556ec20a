/*
 * Reads one BER element at a time: the identifier, the length and then the content as a cursor of
 * its own. The caller's cursor ends up behind the element, so repeated calls walk through
 * siblings, and the content can be read in the same way for its children.
 */
#include "libs/decode/megaco/ber_reader.h"

namespace tamsor::decode {
namespace {

constexpr std::uint8_t kHighTagNumber = 0x1F;
constexpr std::uint8_t kLongLength = 0x80;
constexpr std::size_t kMaxLengthBytes = 4;
constexpr std::size_t kMaxTagBytes = 4;

}  // namespace

std::uint32_t BerElement::Unsigned() const {
    std::uint32_t value = 0;
    // Reads without moving `content`, so it may be called again. Empty content gives 0.
    for (const std::uint8_t byte : content.Rest()) {
        value = value << 8 | byte;
    }
    return value;
}

std::optional<BerElement> ReadBerElement(ByteCursor& cursor) {
    const std::size_t start = cursor.Offset();
    const std::uint8_t first = cursor.U8();
    BerElement element{.tagClass = static_cast<std::uint8_t>(first >> 6),
                       .isConstructed = (first & 0x20) != 0,
                       .tag = static_cast<std::uint32_t>(first & kHighTagNumber)};
    if (element.tag == kHighTagNumber) {
        // The number follows in groups of seven bits, the top bit marking that more come: 81 00
        // gives 128. At most four such bytes are taken, 28 bits in all.
        element.tag = 0;
        for (std::size_t count = 0;; ++count) {
            const std::uint8_t byte = cursor.U8();
            if (count == kMaxTagBytes || !cursor.Ok()) {
                cursor.Fail();
                return std::nullopt;
            }
            element.tag = element.tag << 7 | (byte & 0x7F);
            if ((byte & 0x80) == 0) {
                break;
            }
        }
    }
    const std::uint8_t lengthByte = cursor.U8();
    std::size_t length = lengthByte;
    if ((lengthByte & kLongLength) != 0) {
        // An indefinite length, or one longer than any datagram, is refused.
        const std::size_t count = lengthByte & ~kLongLength;
        if (count == 0 || count > kMaxLengthBytes) {
            cursor.Fail();
            return std::nullopt;
        }
        // The low seven bits counted the length's bytes: 82 01 00 means 256.
        length = cursor.Number(count);
    }
    element.content = cursor.Take(length);
    if (!cursor.Ok()) {
        return std::nullopt;
    }
    element.range = cursor.Since(start);
    return element;
}

}  // namespace tamsor::decode
