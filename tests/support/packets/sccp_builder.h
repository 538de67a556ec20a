// Builds the bytes of SCCP messages.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace tamsor::test {

class SccpBuilder {
public:
    explicit SccpBuilder(std::uint32_t id, std::initializer_list<std::uint32_t> words = {});

    SccpBuilder& Words(std::initializer_list<std::uint32_t> words);
    SccpBuilder& Word16(std::uint16_t value);
    SccpBuilder& Fill(std::size_t count, std::uint8_t value = 0);
    // Padded with NULs to the width.
    SccpBuilder& Text(std::string_view text, std::size_t width);
    // The header's type word, 0 in versions 3.0.3 and 4.0.1.
    SccpBuilder& HeaderVersion(std::uint32_t version);

    // With the header, whose length covers all that was added.
    std::vector<std::uint8_t> Build() const;

private:
    std::vector<std::uint8_t> body_;
    std::uint32_t headerVersion_ = 0;
};

// The word whose bytes are a.b.c.d on the wire.
constexpr std::uint32_t SccpAddress(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return a | b << 8 | c << 16 | d << 24;
}

// Whole messages of version 4.0.1, all on line 1.
enum class SccpState : std::uint32_t { OffHook = 1, OnHook = 2, RingIn = 4, Connected = 5 };
SccpBuilder SccpCallState(SccpState state, std::uint32_t callReference);
SccpBuilder SccpCallInfo(std::string_view calling, std::string_view called, std::uint32_t callReference);
SccpBuilder SccpOpenReceiveChannelAck(std::uint32_t address, std::uint32_t port, std::uint32_t callReference);
SccpBuilder SccpStartMedia(std::uint32_t address, std::uint32_t port, std::uint32_t payload,
                           std::uint32_t callReference, std::uint16_t keyLength = 0,
                           std::uint16_t saltLength = 0);

}  // namespace tamsor::test
