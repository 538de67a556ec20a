#include "engine/calls/media/voice_quality_stream.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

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
    {kEncodingPcmu, emodel::Codec::G711},         {kEncodingPcma, emodel::Codec::G711},
    {kEncodingGsm, emodel::Codec::Gsm},           {kEncodingG7231, emodel::Codec::G7231},
    {kEncodingG722, emodel::Codec::G722},         {kEncodingQcelp, emodel::Codec::Qcelp},
    {kEncodingG728, emodel::Codec::G728},         {kEncodingG729, emodel::Codec::G729},
    {kEncodingG726At40, emodel::Codec::G726At40}, {kEncodingG726At32, emodel::Codec::G726At32},
    {kEncodingG721, emodel::Codec::G726At32},     {kEncodingG726At24, emodel::Codec::G726At24},
    {kEncodingG726At16, emodel::Codec::G726At16},
};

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

void CVoiceQualityStream::AddPacket(const CRtpPacketItem& packet, std::uint32_t clockRate) {
    // All packets of an event carry the timestamp of its start, so they have no deadline.
    if (packet.telephoneEvent) {
        loss_.AddPacket(packet.sequence, true);
        return;
    }
    const std::uint32_t arrival = packet.GetArrival(clockRate);
    const int step = SequenceDifference(packet.sequence, lastVoiceSequence_.value_or(packet.sequence));
    if (!lastVoiceSequence_ || step > kMaxDropout || step <= -kMaxMisorder) {
        clock_.Anchor(arrival, packet.timestamp);
    }
    lastVoiceSequence_ = packet.sequence;
    const auto depth = static_cast<std::int32_t>(std::int64_t{toleratedDelayMs_} * clockRate / 1000);
    loss_.AddPacket(packet.sequence, clock_.Advance(arrival, packet.timestamp, depth, clockRate).inTime);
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
    const emodel::CodecImpairment impairment = emodel::GetCodecImpairment(rated->codec);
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
