// SCCP's own numbers for media payloads, and the RTP codecs that they stand for.
#pragma once

#include "extensions/sccp/catalogue/message_type.h"

namespace tamsor::sccp {

inline constexpr std::uint32_t kPayloadG7231 = 9;
inline constexpr std::uint32_t kPayloadH261 = 100;
inline constexpr std::uint32_t kPayloadH263 = 101;
inline constexpr std::uint32_t kPayloadVieo = 102;
inline constexpr std::uint32_t kPayloadH224 = 106;
inline constexpr std::uint32_t kPayloadRfc2833 = 257;

std::vector<std::uint32_t> AudioPayloads();
std::vector<std::uint32_t> DataPayloads();

// An acknowledgement tells where the station listens, but not for which codec.
std::optional<RtpCodec> ReportReceiveChannel(const Captures& captures, SccpVersion version);
std::optional<RtpCodec> ReportMultimediaReceiveChannel(const Captures& captures, SccpVersion version);
std::optional<RtpCodec> ReportTransmission(const Captures& captures, SccpVersion version);
std::optional<RtpCodec> ReportMultimediaTransmission(const Captures& captures, SccpVersion version);

}  // namespace tamsor::sccp
