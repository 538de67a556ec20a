// Runs frames through a Decoder as the engine does, and keeps copies of what each decode gave.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "libs/decode/decoder.h"
#include "tests/support/packets/network_packets.h"

namespace tamsor::test {

// A record whose text is its own.
struct Field {
    FieldId id{};
    std::uint32_t value = 0;
    std::uint32_t value2 = 0;
    std::string text;
};

// The frame's own decode, or that of a follow-up.
struct Decoded {
    std::string linkType;
    Packet bytes;
    std::vector<Field> fields;
    std::string summary;
    bool isMalformed = false;
    PortProtocolId protocol = PortProtocolId::None;
    TransportCode transport = TransportCode::Udp;
    std::uint32_t recollection = 0;
    std::uint32_t mode = 0;

    std::vector<FieldId> Ids() const;
    // The first record with the id.
    std::optional<Field> Find(FieldId id) const;
    std::vector<std::uint32_t> ValuesOf(FieldId id) const;
    // The detail decode, which depends on nothing but what is kept here.
    std::string Describe() const;
};

class PortAnswers : public decode::DecodeCallbacks {
public:
    std::map<std::pair<std::uint16_t, TransportCode>, PortProtocolId> ports;
    std::map<std::pair<std::uint16_t, TransportCode>, PortProtocolId> announced;
    // Announced ports that signalling gave to RTP as well.
    std::set<std::pair<std::uint16_t, TransportCode>> sharedWithRtp;

    std::optional<PortProtocolId> LookUpPort(std::uint16_t port, TransportCode transport) const override;
    std::optional<PortProtocolId> LookUpDynamicPort(std::uint16_t port, const IpAddress& address,
                                                    TransportCode transport) const override;
    bool IsDynamicPortSharedWithRtp(std::uint16_t port, const IpAddress& address,
                                    TransportCode transport) const override;
    decode::Framing FrameExtension(std::uint16_t port, Bytes stream, std::size_t scanned) const override;
};

class DecodedFrames {
public:
    // The frame's own decode first, then one for each follow-up that it completed.
    std::vector<Decoded> Decode(const Packet& frame, std::string_view linkType = "ETH",
                                std::uint32_t seconds = 0, std::uint32_t mode = 0);
    // Every decode of every frame, in order.
    std::vector<Decoded> DecodeAll(const std::vector<Packet>& frames, std::string_view linkType = "ETH");

    PortAnswers answers;
    decode::Decoder decoder{answers};
};

}  // namespace tamsor::test
