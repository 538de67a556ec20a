/*
 * Gathers the addresses and ports that fast start elements and H.245 messages announce, and marks
 * those meant for T.38 fax. AddAddresses does the collecting for every route. A request says what
 * a channel is for, while the acknowledgement that brings the address may come in a later packet,
 * so AddRequest notes fax channels in the H323Call and AddAcknowledgement looks them up there.
 */
#include "libs/decode/h323/media_channels.h"

#include <algorithm>

namespace tamsor::decode {
namespace {

// Bounds what one call can hold, however many fax channels its messages ask for.
constexpr std::size_t kMaxFaxChannels = 16;

// Empty for a channel that carries anything but T.38.
std::optional<TransportCode> FaxTransportOf(const per::Value& openLogicalChannel) {
    const per::Value fax = openLogicalChannel.Find("t38fax");
    if (!fax) {
        return std::nullopt;
    }
    // Anything but an explicit tcp counts as UDP, even if the protocol is absent.
    return fax["t38FaxProtocol"]["tcp"] ? TransportCode::Tcp : TransportCode::Udp;
}

}  // namespace

// The element holds both address and purpose, so nothing has to be remembered in the call.
void MediaChannels::AddFastStart(const per::Value& openLogicalChannel) {
    AddAddresses(openLogicalChannel, FaxTransportOf(openLogicalChannel));
}

void MediaChannels::AddMessage(const per::Value& h245Message) {
    if (const per::Value request = h245Message["request"]["openLogicalChannel"]) {
        AddRequest(request);
    } else if (const per::Value acknowledgement = h245Message["response"]["openLogicalChannelAck"]) {
        AddAcknowledgement(acknowledgement);
    }
}

void MediaChannels::RecordFaxPorts(Sink& sink) const {
    for (const std::vector<Channel>* list : {&channels_, &translatedFaxChannels_}) {
        for (const Channel& channel : *list) {
            if (channel.faxTransport) {
                const FieldId id =
                    channel.faxTransport == TransportCode::Tcp ? FieldId::FaxPortTcp : FieldId::FaxPortUdp;
                sink.RecordText(id, sink.Keep(channel.address.ToText()), channel.port);
            }
        }
    }
}

void MediaChannels::AddRequest(const per::Value& request) {
    const auto number = static_cast<std::uint16_t>(request["forwardLogicalChannelNumber"].Number());
    const std::optional<TransportCode> faxTransport = FaxTransportOf(request);
    // A side may open a number again for another purpose. Dropping the old entry first keeps audio
    // from being taken for fax, and a repeated request from being listed twice.
    std::erase_if(call_.faxChannels, [&](const H323Call::FaxChannel& channel) {
        return channel.Is(endpoints_.source, endpoints_.sourcePort, number);
    });
    if (faxTransport) {
        if (call_.faxChannels.size() >= kMaxFaxChannels) {
            // New entries are appended, so the first is the oldest.
            call_.faxChannels.erase(call_.faxChannels.begin());
        }
        call_.faxChannels.push_back({endpoints_.source, endpoints_.sourcePort, number, *faxTransport});
    }
    AddAddresses(request, faxTransport);
}

void MediaChannels::AddAcknowledgement(const per::Value& acknowledgement) {
    const auto number = static_cast<std::uint16_t>(acknowledgement["forwardLogicalChannelNumber"].Number());
    const auto fax = std::find_if(
        call_.faxChannels.begin(), call_.faxChannels.end(), [&](const H323Call::FaxChannel& channel) {
            // The acknowledgement travels against the request: if A opens channel 101 towards B,
            // B's answer has A as its destination.
            return channel.Is(endpoints_.destination, endpoints_.destinationPort, number);
        });
    if (fax == call_.faxChannels.end()) {
        AddAddresses(acknowledgement, std::nullopt);
        return;
    }
    // Marks where this acknowledgement's channels start, so that the loop below leaves earlier
    // ones alone.
    const std::size_t first = channels_.size();
    AddAddresses(acknowledgement, fax->transport);
    // Behind an address translator the sender names an address that no captured packet bears. Unlike RTP,
    // T.38 is not recognised by its look, so the port is also expected at the address that was seen.
    for (std::size_t index = first; index < channels_.size(); ++index) {
        // An IPv6 source is passed over because a Channel holds IPv4. The extra entry goes into a
        // list of its own, which RecordFaxPorts reads but Get does not return.
        if (channels_[index].address != endpoints_.source && !endpoints_.source.IsIpv6()) {
            translatedFaxChannels_.push_back({endpoints_.source, channels_[index].port, fax->transport});
        }
    }
}

void MediaChannels::AddAddresses(const per::Value& holder, std::optional<TransportCode> faxTransport) {
    for (const per::Value part : holder) {
        // T.38 over TCP gives its address as that of a separate stack.
        const per::Value transport = part.Name() == "separateStack" && faxTransport
                                         ? part.Find("localAreaAddress")
                                         : part.Find("mediaChannel");
        // The first choice is between unicast and multicast. Another address family, or a part
        // without an address, leaves ip empty and adds no channel.
        const per::Value ip = transport.Chosen()["iPAddress"];
        if (const per::Value port = ip["tsapIdentifier"]) {
            channels_.push_back({IpAddress::FromBytes(ip["network"].Octets()),
                                 static_cast<std::uint16_t>(port.Number()), faxTransport});
        }
    }
}

}  // namespace tamsor::decode
