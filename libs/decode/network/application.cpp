#include "libs/decode/network/application.h"

#include <algorithm>
#include <utility>

#include "libs/decode/rtp/rtcp.h"
#include "libs/decode/rtp/rtp.h"
#include "libs/decode/sip/sip.h"

namespace tamsor::decode {
namespace {

// Call agents listen here; users are not shown it among the default ports.
constexpr std::uint16_t kMgcpCallAgentPort = 2727;
constexpr std::uint16_t kFirstUserPort = 1024;
// IPsec, multicast DNS and LLMNR, whose packets start with bytes that are as good as random.
constexpr std::uint16_t kPortsWithoutMedia[] = {4500, 5353, 5355};

// The lowest and highest port that LookUpDefaultPort knows. Media, which is most of the traffic, runs on
// ports above them all, and is told so without a walk of the table.
constexpr auto kDefaultPortBounds = [] {
    std::pair<std::uint32_t, std::uint32_t> bounds{kMgcpCallAgentPort, kMgcpCallAgentPort};
    for (const PortMapEntry& entry : kDefaultPorts) {
        bounds = {std::min(bounds.first, entry.port), std::max(bounds.second, entry.port)};
    }
    return bounds;
}();

std::optional<PortProtocolId> LookUpDefaultPort(std::uint16_t port, TransportCode transport) {
    if (port < kDefaultPortBounds.first || port > kDefaultPortBounds.second) {
        return std::nullopt;
    }
    for (const PortMapEntry& entry : kDefaultPorts) {
        if (entry.port == port && entry.transport == transport) {
            return entry.protocol;
        }
    }
    return port == kMgcpCallAgentPort ? std::optional(PortProtocolId::Mgcp) : std::nullopt;
}

// What a port is said to carry, and whether a datagram that the protocol refuses may be something else.
struct PortClaim {
    PortProtocolId protocol;
    bool refusable = true;
};

// Every datagram asks this of its claimed protocol.
[[gnu::always_inline]] inline bool Accepts(const Context& context, const PortClaim& claim, Bytes payload) {
    const ApplicationProtocol* const row = FindApplicationProtocol(claim.protocol);
    return context.transport == TransportCode::Tcp || !claim.refusable || row == nullptr ||
           row->acceptsDatagram == nullptr || row->acceptsDatagram(payload);
}

// Asks about the destination and then about the source.
template <class LookUp>
std::optional<PortChoice> TryBothEnds(const Context& context, Bytes payload, const LookUp& lookUp) {
    const PacketEndpoints& ends = context.endpoints;
    if (const std::optional<PortClaim> claim = lookUp(ends.destinationPort, ends.destination);
        claim && Accepts(context, *claim, payload)) {
        return PortChoice{claim->protocol, ends.destinationPort};
    }
    if (const std::optional<PortClaim> claim = lookUp(ends.sourcePort, ends.source);
        claim && Accepts(context, *claim, payload)) {
        return PortChoice{claim->protocol, ends.sourcePort};
    }
    return std::nullopt;
}

std::optional<PortClaim> ToClaim(std::optional<PortProtocolId> protocol) {
    return protocol ? std::optional(PortClaim{*protocol}) : std::nullopt;
}

std::optional<PortChoice> ChooseByPort(const Context& context, Bytes payload) {
    const DecodeCallbacks& callbacks = context.session->callbacks;
    const TransportCode transport = context.transport;
    auto choice = TryBothEnds(context, payload, [&](std::uint16_t port, const IpAddress&) {
        return ToClaim(callbacks.LookUpPort(port, transport));
    });
    if (!choice) {
        // An endpoint that signalling gave to its protocol alone keeps even the datagrams that look like
        // another protocol's.
        choice = TryBothEnds(context, payload, [&](std::uint16_t port, const IpAddress& address) {
            const std::optional<PortProtocolId> protocol =
                callbacks.LookUpDynamicPort(port, address, transport);
            return protocol ? std::optional(PortClaim{
                                  *protocol, callbacks.IsDynamicPortSharedWithRtp(port, address, transport)})
                            : std::nullopt;
        });
    }
    if (!choice) {
        choice = TryBothEnds(context, payload, [&](std::uint16_t port, const IpAddress&) {
            return ToClaim(LookUpDefaultPort(port, transport));
        });
    }
    return choice;
}

bool MayCarryMedia(std::uint16_t port) {
    return port >= kFirstUserPort && std::find(std::begin(kPortsWithoutMedia), std::end(kPortsWithoutMedia),
                                               port) == std::end(kPortsWithoutMedia);
}

}  // namespace

PortChoice ChooseForDatagram(const Context& context, Bytes payload) {
    if (payload.empty()) {
        return {};
    }
    if (const std::optional<PortChoice> choice = ChooseProtocol(context, payload)) {
        // RTCP may share the port of its RTP stream.
        const bool isRtcp = choice->protocol == PortProtocolId::Rtp && LooksLikeRtcp(payload);
        return isRtcp ? PortChoice{PortProtocolId::Rtcp} : *choice;
    }
    if (MayCarryMedia(context.endpoints.sourcePort) && MayCarryMedia(context.endpoints.destinationPort)) {
        if (LooksLikeRtp(payload, context.uncapturedBytes)) {
            return {PortProtocolId::Rtp};
        }
        if (LooksLikeRtcp(payload)) {
            return {PortProtocolId::Rtcp};
        }
    }
    return {};
}

std::optional<PortChoice> ChooseProtocol(const Context& context, Bytes payload) {
    const std::optional<PortChoice> choice = ChooseByPort(context, payload);
    return !choice && StartsLikeSip(payload) ? PortChoice{PortProtocolId::Sip} : choice;
}

void ParseMessage(Context& context, PortChoice choice, ByteCursor message) {
    if (const ApplicationProtocol* const row = FindApplicationProtocol(choice.protocol)) {
        context.protocol = choice.protocol;
        row->parse(context, message);
    } else if (choice.protocol != PortProtocolId::Extension) {
        ParseData(context, message);
    } else if (context.session != nullptr) {
        context.protocol = choice.protocol;
        context.session->mappedPort = choice.port;
        context.session->extensionPayload = message.Rest();
    }
}

void ParseData(Context& context, ByteCursor data) {
    constexpr std::size_t kBytesPerLine = 16;
    constexpr int kMaxLines = 128;
    Sink& sink = context.sink;
    if (!sink.WantsDetail() || data.AtEnd()) {
        return;
    }
    const auto heading = sink.ApplicationProtocol(data.RestRange(), "Data");
    sink.Field(data.RestRange(), "Length", data.Remaining());
    for (int line = 0; line < kMaxLines && !data.AtEnd(); ++line) {
        const ByteCursor row = data.TakeUpTo(kBytesPerLine);
        sink.Line(row.RestRange(), HexBytes{row.Rest()}, "  ", row.RestText());
    }
    sink.Data(data, "Remainder");
}

}  // namespace tamsor::decode
