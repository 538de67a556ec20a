#include "engine/calls/media/jitter_buffer.h"

#include "engine/calls/media/report_line.h"
#include "engine/calls/media/voice_file_writer.h"
#include "engine/calls/voice/voice_decoder.h"

namespace tamsor {
namespace {

// Hours of lost voice. Past it a gap gets one placeholder, so that forged sequence numbers cannot
// use up the memory.
constexpr std::uint32_t kMaxPlaceholders = 500'000;

}  // namespace

CJitterBuffer::CJitterBuffer(std::string displayName) : displayName_(std::move(displayName)) {}

CJitterBuffer::~CJitterBuffer() = default;

void CJitterBuffer::AddPacket(const CRtpPacketItem& rtpPacket) {
    if (!started_ && rtpPacket.telephoneEvent) {
        return;
    }
    CJitterBufferPacket packet = TakeIn(rtpPacket);
    if (!started_) {
        started_ = true;
        expectedSequence_ = packet.sequence;
        lastTimestamp_ = packet.timestamp;
        lastArrival_ = packet.arrival;
        Start(packet);
    }
    if (!packet.telephoneEvent) {
        if (!decoder_ && packet.descriptor) {
            decoder_ = CreateVoiceDecoder(*packet.descriptor);
        }
        UpdateJitter(packet);
    }

    const int ahead = SequenceDifference(packet.sequence, expectedSequence_);
    if (ahead < 0 && -ahead < kMaxMisorder) {
        OnLate(packet);
        return;
    }
    if (ahead >= 0 && ahead < kMaxDropout) {
        OnGap(ahead, packet);
        OnInOrder(packet);
    } else {
        OnReset(packet);
    }
    expectedSequence_ = packet.sequence + 1;
}

CJitterBufferPacket CJitterBuffer::TakeIn(const CRtpPacketItem& packet) {
    const CPayloadType* descriptor = packet.GetDescriptor();
    const std::size_t payloadOffset = payloads_.size();
    payloads_.insert(payloads_.end(), packet.payload.begin(), packet.payload.end());
    return {.frameNumber = packet.frameNumber,
            .arrival = packet.GetArrival(clockRate_.Update(packet)),
            .timestamp = packet.timestamp,
            .sequence = packet.sequence,
            .telephoneEvent = packet.telephoneEvent,
            .descriptor = descriptor ? std::optional(*descriptor) : std::nullopt,
            .payloadSize = static_cast<std::uint32_t>(packet.payload.size()),
            .payloadOffset = payloadOffset};
}

// Unlike the stream statistics, this estimate looks only at voice packets and takes the timestamp
// step without its sign.
void CJitterBuffer::UpdateJitter(CJitterBufferPacket& packet) {
    const std::uint32_t step = WrappingDistance(packet.timestamp, lastTimestamp_);
    if (step < kTimestampLeapSeconds * GetClockRate()) {
        const std::uint32_t deviation = WrappingDistance(step, packet.arrival - lastArrival_);
        jitterEstimate_ += (deviation - jitterEstimate_) * kJitterGain;
    }
    packet.jitter = static_cast<std::uint32_t>(jitterEstimate_ + 0.5);
    lastArrival_ = packet.arrival;
    lastTimestamp_ = packet.timestamp;
}

void CJitterBuffer::OnInOrder(CJitterBufferPacket packet) {
    if (!IsPlayable(packet) && !packet.telephoneEvent) {
        Discard(packet);
    }
    queue_.Append(packet);
}

void CJitterBuffer::OnGap(int missing, const CJitterBufferPacket& packet) {
    CJitterBufferPacket placeholder = packet.MakeNeighbour(PlayoutState::LostFrame);
    for (int back = missing; back > 0; --back) {
        placeholder.sequence = static_cast<std::uint16_t>(packet.sequence - back);
        queue_.Append(placeholder);
        if (++placeholders_ >= kMaxPlaceholders) {
            return;
        }
    }
}

void CJitterBuffer::OnLate(CJitterBufferPacket packet) {
    // What counts for a late packet is whether its place is still in the buffer.
    IsPlayable(packet);
    CJitterBufferPacket* held = queue_.FindPending(packet.sequence);
    if (held && held->HasAny(PlayoutState::LostFrame)) {
        packet.AddState(PlayoutState::OutOfSeq);
        ++outOfSequence_;
        queue_.Replace(*held, packet);
        return;
    }
    if (held) {
        held->AddState(PlayoutState::Duplicating);
        packet.AddState(PlayoutState::LateDuplicate);
    } else {
        Discard(packet);
    }
    queue_.Append(packet);
}

void CJitterBuffer::OnReset(CJitterBufferPacket packet) {
    ++sequenceResets_;
    Start(packet);
    queue_.Flush();
    packet.AddState(PlayoutState::SeqReset);
    OnInOrder(packet);
}

void CJitterBuffer::Discard(CJitterBufferPacket& packet) {
    packet.AddState(PlayoutState::JitterbufferDiscard);
    ++dropped_;
}

bool CJitterBuffer::DecodeToFile(const std::filesystem::path& path, std::uint32_t leadInMs,
                                 std::uint32_t tailMs) {
    if (!decoder_ || !decoder_->Open(path, leadInMs)) {
        return false;
    }
    queue_.Flush();
    VoiceFileWriter writer(*decoder_, GetClockRate(), GetPackets().front());
    for (const CJitterBufferPacket& packet : GetPackets()) {
        // Silence in the list is left from an earlier attempt, and is worked out anew.
        if (!packet.HasAny(PlayoutState::Silence | PlayoutState::SyncSilence)) {
            writer.Write(packet, std::span(payloads_).subspan(packet.payloadOffset, packet.payloadSize));
        }
    }
    writer.WriteTail(tailMs);
    timestampResets_ = writer.GetTimestampResets();
    queue_.Assign(writer.TakePackets());
    return decoder_->Close();
}

void CJitterBuffer::WriteCounters(std::ostream& out) const {
    WriteReportLine(out, "Jitter Buffer Packets Dropped:", dropped_);
    WriteReportLine(out, "Jitter Buffer Out-of-sequence Packets:", outOfSequence_);
    if (sequenceResets_ != 0) {
        WriteReportLine(out, "Jitter Buffer Sequence Number Resets:", sequenceResets_);
    }
    if (timestampResets_ != 0) {
        WriteReportLine(out, "Jitter Buffer Timestamp Resets:", timestampResets_);
    }
}

}  // namespace tamsor
