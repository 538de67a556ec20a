#include "engine/calls/media/voice_quality_stream.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <span>
#include <utility>

#include "engine/calls/media/report_line.h"
#include "libs/emodel/codec.h"
#include "libs/emodel/rating.h"

namespace tamsor {
namespace {

constexpr std::string_view kUnavailable = "Unavailable";
constexpr double kMosSteps = 256;

// Without a buffer to emulate, only packets too late for any receiver count as discarded.
constexpr int kUnbufferedToleranceMs = 100;

struct RatedEncoding {
    int encoding;
    emodel::Codec codec;
};

constexpr RatedEncoding kRatedEncodings[] = {
    {kEncodingPcmu, emodel::Codec::G711},
    {kEncodingPcma, emodel::Codec::G711},
    {kEncodingGsm, emodel::Codec::Gsm},
    {kEncodingG7231, emodel::Codec::G7231At63},
    {kEncodingG722, emodel::Codec::G722},
    {kEncodingQcelp, emodel::Codec::Qcelp},
    {kEncodingG728, emodel::Codec::G728},
    {kEncodingG729, emodel::Codec::G729},
    {kEncodingG726At40, emodel::Codec::G726At40},
    {kEncodingG726At32, emodel::Codec::G726At32},
    {kEncodingG721, emodel::Codec::G726At32},
    {kEncodingG726At24, emodel::Codec::G726At24},
    {kEncodingG726At16, emodel::Codec::G726At16},
    {kEncodingAal2G726At40, emodel::Codec::G726At40},
    {kEncodingAal2G726At32, emodel::Codec::G726At32},
    {kEncodingAal2G726At24, emodel::Codec::G726At24},
    {kEncodingAal2G726At16, emodel::Codec::G726At16},
};

// G.723.1 frames announce their rate in the low bits of their first byte (ITU-T G.723.1 table 5).
struct G7231FrameType {
    std::uint8_t bits;
    std::size_t size;
};

constexpr std::uint8_t kG7231FrameTypeMask = 0x03;
constexpr G7231FrameType kG7231At63{0, 24};
constexpr G7231FrameType kG7231At53{1, 20};
constexpr G7231FrameType kG7231Sid{2, 4};

// The speech frames of the payload at 6.3 and at 5.3 kbit/s, up to a frame it cannot tell.
std::pair<std::uint32_t, std::uint32_t> CountSpeechFrames(std::span<const std::uint8_t> payload) {
    std::pair<std::uint32_t, std::uint32_t> counts;
    for (std::size_t at = 0; at < payload.size();) {
        const std::uint8_t bits = payload[at] & kG7231FrameTypeMask;
        const G7231FrameType* type = bits == kG7231At63.bits   ? &kG7231At63
                                     : bits == kG7231At53.bits ? &kG7231At53
                                     : bits == kG7231Sid.bits  ? &kG7231Sid
                                                               : nullptr;
        if (!type || payload.size() - at < type->size) {
            break;
        }
        counts.first += type == &kG7231At63 ? 1 : 0;
        counts.second += type == &kG7231At53 ? 1 : 0;
        at += type->size;
    }
    return counts;
}

// The measured delay comes on top of the delays that the user set for the rest of the connection.
emodel::Parameters ToParameters(const CEModelParams& params, double oneWayDelayMs) {
    emodel::Parameters p;
    p.slr = params.sendLoudnessRating;
    p.rlr = params.receiveLoudnessRating;
    p.stmr = params.sidetoneMaskingRating;
    p.ds = params.dValueOfTelephoneSendSide;
    p.dr = params.dValueOfTelephoneReceiveSide;
    p.telr = params.talkerEchoLoudnessRating;
    p.wepl = params.weightedEchoPathLoss;
    p.t = params.meanOneWayDelayOfTheEchoPath + oneWayDelayMs;
    p.tr = params.roundTripDelayInA4WireLoop + 2 * oneWayDelayMs;
    p.ta = params.absoluteDelayInEchoFreeConnections + oneWayDelayMs;
    p.nc = params.circuitNoiseReferredTo0dBrPoint;
    p.ps = params.roomNoiseAtTheSendSide;
    p.pr = params.roomNoiseAtTheReceiveSide;
    p.a = params.advantageFactor;
    return p;
}

// A round trip that was measured never reads as 0, which stands for none.
int ToReportedMs(double milliseconds) {
    constexpr double kLargest = std::numeric_limits<std::int16_t>::max();
    return milliseconds > 0 ? static_cast<int>(std::lround(std::clamp(milliseconds, 1.0, kLargest))) : 0;
}

std::string FormatRoundTrip(int milliseconds) {
    return milliseconds > 0 ? std::to_string(milliseconds) : std::string(kUnavailable);
}

}  // namespace

std::string VoiceQuality::GetMosText() const {
    constexpr int kSignificantDigits = 6;
    char text[32];
    const auto end =
        std::to_chars(std::begin(text), std::end(text), mos, std::chars_format::general, kSignificantDigits);
    return {text, end.ptr};
}

CVoiceQualityStream::CVoiceQualityStream(int encoding, const CJitterBufferModel& model)
    : encoding_(encoding),
      params_(MediaSettings::Instance().eModel),
      bufferDelayMs_(std::max(model.GetDelayMs(), 0)),
      toleratedDelayMs_(model.type == JitterBufferType::Fixed ? bufferDelayMs_ : kUnbufferedToleranceMs) {}

void CVoiceQualityStream::CountG7231Frames(const CRtpPacketItem& packet) {
    const auto [at63, at53] = CountSpeechFrames(packet.payload);
    g7231FramesAt63_ += at63;
    g7231FramesAt53_ += at53;
}

void CVoiceQualityStream::SetDepthClockRate(std::uint32_t clockRate) {
    depthClockRate_ = clockRate;
    depth_ = static_cast<std::int32_t>(std::int64_t{toleratedDelayMs_} * clockRate / 1000);
}

void CVoiceQualityStream::UpdateRoundTripDelay(float microseconds) {
    const double milliseconds = microseconds / 1000.0;
    roundTripSumMs_ += milliseconds;
    roundTripMaxMs_ = std::max(roundTripMaxMs_, milliseconds);
    ++roundTripCount_;
}

void CVoiceQualityStream::Finish() {
    const auto* rated = std::ranges::find(kRatedEncodings, encoding_, &RatedEncoding::encoding);
    if (rated == std::end(kRatedEncodings)) {
        results_.reset();
        return;
    }
    const double roundTripMs = roundTripCount_ > 0 ? roundTripSumMs_ / roundTripCount_ : 0;
    // G.723.1 runs at either rate, and each has its own impairment.
    const emodel::Codec codec =
        rated->codec == emodel::Codec::G7231At63 && g7231FramesAt53_ > g7231FramesAt63_
            ? emodel::Codec::G7231At53
            : rated->codec;
    const emodel::CodecImpairment impairment = emodel::GetCodecImpairment(codec);
    emodel::Parameters parameters = ToParameters(params_, bufferDelayMs_ + roundTripMs / 2);
    parameters.ie = impairment.ie;
    parameters.bpl = impairment.bpl;
    parameters.ppl = loss_.GetLossPercent();
    parameters.burstR = loss_.GetBurstRatio();

    const double rating = std::round(emodel::ComputeRating(parameters));
    const double mos = MediaSettings::Instance().rFactorType == RFactorType::G107
                           ? emodel::RatingToMos(rating)
                           : emodel::RatingToJapaneseMos(rating);
    results_ = VoiceQuality{.rFactor = static_cast<int>(rating),
                            .mos = std::round(mos * kMosSteps) / kMosSteps,
                            .averageRttMs = ToReportedMs(roundTripMs),
                            .maximumRttMs = ToReportedMs(roundTripMaxMs_)};
}

void CVoiceQualityStream::WriteResults(std::ostream& out) const {
    const VoiceQuality quality = results_.value_or(VoiceQuality{});
    WriteReportLine(out, "R-Factor:", results_ ? std::to_string(quality.rFactor) : kUnavailable);
    WriteReportLine(out, "Mean Opinion Score:", results_ ? quality.GetMosText() : kUnavailable);
    WriteReportLine(out, "Avg RTT:", FormatRoundTrip(quality.averageRttMs));
    WriteReportLine(out, "Max RTT:", FormatRoundTrip(quality.maximumRttMs));
}

}  // namespace tamsor
