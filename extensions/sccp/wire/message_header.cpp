#include "extensions/sccp/wire/message_header.h"

#include "libs/decode/byte_cursor.h"

namespace tamsor::sccp {

std::optional<MessageHeader> ReadMessageHeader(std::span<const std::uint8_t> data,
                                               std::uint32_t maximumLength) {
    ByteCursor cursor(data);
    const std::uint32_t length = cursor.U32Le();
    cursor.Skip(sizeof(std::uint32_t));
    const SccpMessageId id = cursor.U32Le();
    if (!cursor.Ok() || length < sizeof(SccpMessageId) || length > maximumLength) {
        return std::nullopt;
    }
    return MessageHeader{kPrefixSize + length, id};
}

}  // namespace tamsor::sccp
