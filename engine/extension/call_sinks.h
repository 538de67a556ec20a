// The two objects through which an extension's message tells call tracking what it knows. They are
// called on the thread that handed them to the message.
#pragma once

#include <cstdint>
#include <string_view>

namespace tamsor {

enum class CallText { CalledParty = 0, CallingParty = 1, CallId = 2 };

class CCallTextSink {
public:
    virtual ~CCallTextSink() = default;

    virtual void SetText(CallText which, std::string_view text) = 0;
};

class CMediaAddressCollector {
public:
    static constexpr int kUnknownPayloadType = 255;

    virtual ~CMediaAddressCollector() = default;

    // One announced media endpoint: a dotted IPv4 address and the RTP payload type expected there.
    virtual void AddAddress(std::string_view address, std::uint16_t port, int payloadType,
                            std::string_view codecName) = 0;
};

}  // namespace tamsor
