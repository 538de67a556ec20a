#include "extensions/sccp/catalogue/media_payloads.h"

#include <span>

#include "engine/extension/call_sinks.h"

namespace tamsor::sccp {
namespace {

constexpr int kDynamic = 96;
constexpr RtpCodec kUndefinedCodec{"UNDEFINED", CMediaAddressCollector::kUnknownPayloadType};

struct PayloadCodec {
    std::uint32_t payload;
    RtpCodec codec;
};

constexpr PayloadCodec kCodecs303[] = {
    {2, {"PCMA", 8}},   {3, {"PCMA", 8}},   {4, {"PCMU", 0}},   {5, {"PCMU", 0}},
    {6, {"G722", 9}},   {7, {"G722", 9}},   {8, {"G722", 9}},   {9, {"G723", 4}},
    {10, {"G728", 15}}, {11, {"G729", 18}}, {12, {"G729", 18}}, {80, {"GSM", 3}},
};

// What version 4.0.1 adds or names more exactly.
constexpr PayloadCodec kCodecs401[] = {
    {12, {"G729-a", 18}},
    {15, {"G729-b", kDynamic}},
    {16, {"G729-ab", kDynamic}},
    {18, {"GSM", 3}},
    {19, {"GSM-HR", kDynamic}},
    {20, {"GSM-EFR", kDynamic}},
    {82, {"G726-32", 2}},
    {83, {"G726-24", kDynamic}},
    {84, {"G726-16", kDynamic}},
    {kPayloadH261, {"H261", 31}},
    {kPayloadH263, {"H263", 34}},
    {kPayloadH224, {"H224", kDynamic}},
    {kPayloadRfc2833, {"Dyn", kDynamic}},
};

RtpCodec FindCodec(std::span<const PayloadCodec> table, std::uint32_t payload, RtpCodec otherwise) {
    for (const PayloadCodec& row : table) {
        if (row.payload == payload) {
            return row.codec;
        }
    }
    return otherwise;
}

bool HasEndpoint(const Captures& captures) {
    return captures.Has(Slot::MediaAddress) && captures.Has(Slot::MediaPort);
}

}  // namespace

std::vector<std::uint32_t> AudioPayloads() {
    return {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 18, 19, 20, 25, 80, 82, 83, 84, kPayloadRfc2833};
}

std::vector<std::uint32_t> DataPayloads() {
    return {32, 33, 105};
}

std::optional<RtpCodec> ReportReceiveChannel(const Captures& captures, SccpVersion) {
    return HasEndpoint(captures) ? std::optional(kUndefinedCodec) : std::nullopt;
}

std::optional<RtpCodec> ReportMultimediaReceiveChannel(const Captures& captures, SccpVersion) {
    return captures.Has(Slot::MediaAddress) ? std::optional(kUndefinedCodec) : std::nullopt;
}

std::optional<RtpCodec> ReportTransmission(const Captures& captures, SccpVersion version) {
    if (!HasEndpoint(captures)) {
        return std::nullopt;
    }
    const std::uint32_t payload = captures.Get(Slot::PayloadType);
    const RtpCodec codec = FindCodec(kCodecs303, payload, kUndefinedCodec);
    return version == SccpVersion::V303 ? codec : FindCodec(kCodecs401, payload, codec);
}

std::optional<RtpCodec> ReportMultimediaTransmission(const Captures& captures, SccpVersion) {
    if (captures.Get(Slot::PayloadType) == kPayloadRfc2833) {
        return ReportReceiveChannel(captures, SccpVersion::V401);
    }
    return ReportTransmission(captures, SccpVersion::V401);
}

}  // namespace tamsor::sccp
