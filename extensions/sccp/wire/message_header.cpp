#include "extensions/sccp/wire/message_header.h"

#include "libs/decode/byte_cursor.h"

namespace tamsor::sccp {

std::optional<MessageHeader> ReadMessageHeader(std::span<const std::uint8_t> data,
                                               std::uint32_t maximumLength) {
    ByteCursor cursor(data);
    const std::uint32_t length = cursor.U32Le();
    const std::uint32_t version = cursor.U32Le();
    const SccpMessageId id = cursor.U32Le();
    if (!cursor.Ok() || length < sizeof(SccpMessageId) || length > maximumLength) {
        return std::nullopt;
    }
    return MessageHeader{kPrefixSize + length, version, id};
}

bool IsPlausibleHeaderVersion(std::uint32_t version) {
    return version == kDescribedHeaderVersion ||
           (version >= kFirstNewerHeaderVersion && version <= kLastPlausibleHeaderVersion);
}

}  // namespace tamsor::sccp
