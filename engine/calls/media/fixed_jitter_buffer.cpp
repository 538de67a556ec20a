#include "engine/calls/media/fixed_jitter_buffer.h"

#include "engine/calls/media/report_line.h"

namespace tamsor {
namespace {

constexpr std::int64_t kMsPerSecond = 1000;

std::string GetTypeName(JitterBufferType type) {
    return std::string(GetJitterBufferTypeName(type));
}

}  // namespace

CFixedJitterBuffer::CFixedJitterBuffer(int delayMs)
    : CFixedJitterBuffer(delayMs,
                         GetTypeName(JitterBufferType::Fixed) + " (" + std::to_string(delayMs) + " ms)") {}

CFixedJitterBuffer::CFixedJitterBuffer(int delayMs, std::string displayName)
    : CJitterBuffer(std::move(displayName)), delayMs_(delayMs) {}

void CFixedJitterBuffer::WriteCounters(std::ostream& out) const {
    WriteReportLine(out, "Jitter Buffer Delay (ms):", delayMs_);
    CJitterBuffer::WriteCounters(out);
}

void CFixedJitterBuffer::Start(const CJitterBufferPacket& packet) {
    clock_.Anchor(packet.arrival, packet.timestamp);
}

bool CFixedJitterBuffer::IsPlayable(const CJitterBufferPacket& packet) {
    // The delay in the stream's own clock, as the rating counts its tolerance.
    const auto depth = static_cast<std::int32_t>(std::int64_t{delayMs_} * GetClockRate() / kMsPerSecond);
    const PlayoutClock::Verdict verdict =
        clock_.Advance(packet.arrival, packet.timestamp, depth, GetClockRate());
    PlayOut(verdict.dueTimestamp);
    return verdict.inTime;
}

CNoJitterBuffer::CNoJitterBuffer() : CFixedJitterBuffer(0, GetTypeName(JitterBufferType::None)) {}

std::unique_ptr<CJitterBuffer> CreateJitterBufferEmulator(const CJitterBufferModel& model) {
    if (model.type == JitterBufferType::None) {
        return std::make_unique<CNoJitterBuffer>();
    }
    if (model.type == JitterBufferType::Fixed && model.parameters.size() == 1) {
        return std::make_unique<CFixedJitterBuffer>(model.GetDelayMs());
    }
    return nullptr;
}

}  // namespace tamsor
