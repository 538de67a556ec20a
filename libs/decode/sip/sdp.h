// Session descriptions (RFC 4566), as SIP, MGCP and MEGACO carry them.
#pragma once

#include "libs/decode/byte_cursor.h"
#include "libs/decode/sink.h"

namespace tamsor::decode {

// How the addresses and ports are recorded. Either way a port's payload mappings follow it.
enum class SdpRecords {
    // In the order of their lines, and the ports of fax media with ids of their own.
    AsWritten,
    // Every port as a MediaPort, right behind the address in force for it.
    AddressBeforePort,
};

// The text may hold several descriptions in a row, and its lines may be indented.
void ParseSdp(Sink& sink, ByteCursor text, SdpRecords records);

// The MappedEncoding of a name that has no payload-type slot, such as "opus".
inline constexpr std::uint32_t kUnlistedEncoding = 255;

// Records the payload mapping of an attribute, "rtpmap:96 G726-32/8000"; any other attribute gives nothing.
void RecordSdpPayloadMapping(Sink& sink, std::string_view attribute);

}  // namespace tamsor::decode
