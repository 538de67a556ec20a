// Finds the media addresses that H.245 messages and fast start elements announce.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "libs/decode/h323/h323_call.h"
#include "libs/decode/per/value.h"

namespace tamsor::decode {

class MediaChannels {
public:
    struct Channel {
        IpAddress address;  // IPv4, which is all that the records can hold.
        std::uint16_t port;
        std::optional<TransportCode> faxTransport;
    };

    MediaChannels(H323Call& call, const PacketEndpoints& endpoints) : call_(call), endpoints_(endpoints) {}

    void AddFastStart(const per::Value& openLogicalChannel);
    void AddMessage(const per::Value& h245Message);

    const std::vector<Channel>& Get() const { return channels_; }
    // Records the channels that carry fax.
    void RecordFaxPorts(Sink& sink) const;

private:
    void AddRequest(const per::Value& request);
    void AddAcknowledgement(const per::Value& acknowledgement);
    void AddAddresses(const per::Value& holder, std::optional<TransportCode> faxTransport);

    H323Call& call_;
    const PacketEndpoints& endpoints_;
    std::vector<Channel> channels_;
    std::vector<Channel> translatedFaxChannels_;
};

}  // namespace tamsor::decode
