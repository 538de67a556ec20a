// Where media is to be sent, and in which formats, as signalling announces it. Plain values.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "libs/decode/decoded_field.h"
#include "libs/decode/ip_address.h"

namespace tamsor {

class CPayloadType;
class CRecordArchive;
class CTsqEvent;

// What a payload type stands for in one call.
struct MediaFormat {
    std::uint8_t payloadType = 0;
    std::uint32_t clockRate = 0;
    // One of the registry's descriptors; null for an encoding that has none, whose format then tells
    // only the clock.
    const CPayloadType* descriptor = nullptr;

    void Serialize(CRecordArchive& archive);
    friend bool operator==(const MediaFormat&, const MediaFormat&) = default;
};

struct MediaEndpoint {
    IpAddress address;
    std::uint16_t port = 0;
    // Only those that differ from the static payload types, in encoding or clock rate.
    std::vector<MediaFormat> formats{};

    bool IsSamePlace(const MediaEndpoint& other) const {
        return port == other.port && address == other.address;
    }
    void Serialize(CRecordArchive& archive);
    friend bool operator==(const MediaEndpoint&, const MediaEndpoint&) = default;
};

using MediaList = std::vector<MediaEndpoint>;

// Appends the endpoint unless its address or port is zero or the list has that place already.
void AddMediaEndpoint(MediaList& list, MediaEndpoint endpoint);

// The address in a MediaAddress or MediaAddressIpv6 record with a text. A text that is no address, such
// as a host name, gives 255.255.255.255 or "::".
IpAddress ReadMediaAddress(const DecodedField& field);

// Adds the mapping whose three records stand at the start of `fields`, if it says anything new.
void AddPayloadMapping(std::vector<MediaFormat>& formats, DecodedFields fields);

// The three media criteria of a signalling protocol. They look at the first endpoint only.
bool MatchMediaEndpoint(const CTsqEvent& event, std::span<const MediaEndpoint> list);
bool MatchMediaAddress(const CTsqEvent& event, std::span<const MediaEndpoint> list);
bool MatchMediaPort(const CTsqEvent& event, std::span<const MediaEndpoint> list);

}  // namespace tamsor
