/*
 * Collects a message body in little-endian order and puts the header before it at the end. The
 * constructor writes the message id as the body's first word, later calls append in the order they
 * are made, and Build leaves the builder unchanged. The functions that make whole messages rely on
 * fixed layouts, so a field added or dropped shifts all that follow.
 */
#include "tests/support/packets/sccp_builder.h"

namespace tamsor::test {

SccpBuilder::SccpBuilder(std::uint32_t id, std::initializer_list<std::uint32_t> words) {
    Words({id}).Words(words);
}

SccpBuilder& SccpBuilder::Words(std::initializer_list<std::uint32_t> words) {
    for (const std::uint32_t word : words) {
        // The low half goes first: 0x0100000A becomes 0A 00 00 01, which is why SccpAddress(10, 0,
        // 0, 1) puts its first number in the lowest byte.
        Word16(static_cast<std::uint16_t>(word)).Word16(static_cast<std::uint16_t>(word >> 16));
    }
    return *this;
}

SccpBuilder& SccpBuilder::Word16(std::uint16_t value) {
    body_.push_back(static_cast<std::uint8_t>(value));
    body_.push_back(static_cast<std::uint8_t>(value >> 8));
    return *this;
}

SccpBuilder& SccpBuilder::Fill(std::size_t count, std::uint8_t value) {
    body_.insert(body_.end(), count, value);
    return *this;
}

SccpBuilder& SccpBuilder::Text(std::string_view text, std::size_t width) {
    body_.insert(body_.end(), text.begin(), text.end());
    // The text must not be longer than the width, as the difference is unsigned. "Bob" in a field
    // of 40 gets 37 zeros.
    return Fill(width - text.size());
}

SccpBuilder& SccpBuilder::HeaderVersion(std::uint32_t version) {
    headerVersion_ = version;
    return *this;
}

std::vector<std::uint8_t> SccpBuilder::Build() const {
    // A second builder writes the two header words: its id is the length, its one word the
    // version. The length includes the message id: SccpCallState has seven words, so it says 28 in
    // a message of 36 bytes.
    std::vector<std::uint8_t> message =
        SccpBuilder(static_cast<std::uint32_t>(body_.size()), {headerVersion_}).body_;
    message.insert(message.end(), body_.begin(), body_.end());
    return message;
}

SccpBuilder SccpCallState(SccpState state, std::uint32_t callReference) {
    return SccpBuilder(0x0111, {static_cast<std::uint32_t>(state), 1, callReference, 0, 0, 0});
}

SccpBuilder SccpCallInfo(std::string_view calling, std::string_view called, std::uint32_t callReference) {
    constexpr std::uint32_t kOutbound = 2;
    constexpr std::size_t kRedirectionFields = 244;
    SccpBuilder message(0x008F);
    message.Text("Alice", 40).Text(calling, 24).Text("Bob", 40).Text(called, 24);
    return message.Words({1, callReference, kOutbound}).Fill(kRedirectionFields);
}

SccpBuilder SccpOpenReceiveChannelAck(std::uint32_t address, std::uint32_t port,
                                      std::uint32_t callReference) {
    return SccpBuilder(0x0022, {0, address, port, 77, callReference});
}

SccpBuilder SccpStartMedia(std::uint32_t address, std::uint32_t port, std::uint32_t payload,
                           std::uint32_t callReference, std::uint16_t keyLength, std::uint16_t saltLength) {
    SccpBuilder message(0x008A, {66, 77, address, port, 20, payload, 0, 0});
    // This 16-bit field puts the words after it two bytes off the four-byte grid.
    message.Word16(1).Words({1, callReference, 0});
    return message.Word16(keyLength).Word16(saltLength).Fill(keyLength + saltLength);
}

}  // namespace tamsor::test
