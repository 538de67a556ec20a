/*
 * Writes a stream's voice through the decoder and records for each packet where its samples lie in
 * the output. Write first lets CatchUpWith compare the packet's timestamp with the samples written
 * since the base, filling a gap with silence or setting a new base after a leap. It then decodes
 * the payload, if the packet's state allows, and files the packet. WriteTail adds closing silence.
 */
#include "engine/calls/media/voice_file_writer.h"

#include <algorithm>

#include "engine/calls/media/rtp_packet_item.h"
#include "engine/calls/voice/voice_decoder.h"

namespace tamsor {
namespace {

using enum PlayoutState;

// Packets with one of these states have no voice to play.
constexpr PlayoutState kUnplayed =
    SyncSilence | Purged | JitterbufferDiscard | LostFrame | UnableToDecode | LateDuplicate;

}  // namespace

VoiceFileWriter::VoiceFileWriter(CVoiceDecoder& decoder, std::uint32_t clockRate,
                                 const CJitterBufferPacket& first)
    : decoder_(decoder),
      clockRate_(clockRate),
      baseTimestamp_(first.timestamp),
      baseSample_(decoder.GetSamplesWritten()),
      packets_{first.MakeNeighbour(SyncSilence)} {
    // The opening entry counts the samples the decoder had written before, and gives FillGap a
    // last packet to look at from the start.
    packets_.front().outputSamples = static_cast<std::int32_t>(baseSample_);
}

void VoiceFileWriter::Write(CJitterBufferPacket packet, std::span<const std::uint8_t> payload) {
    CatchUpWith(packet);
    packet.outputStart = GetFilePosition();
    if (packet.telephoneEvent) {
        packet.outputSamples = 0;
    } else if (!packet.HasAny(kUnplayed)) {
        // Measured as a difference, so whatever the decoder wrote is counted, even when it reports
        // failure.
        const std::uint64_t before = decoder_.GetSamplesWritten();
        if (!decoder_.DecodePayload(payload, packet.descriptor ? &*packet.descriptor : nullptr)) {
            packet.AddState(UnableToDecode);
        }
        packet.outputSamples = static_cast<std::int32_t>(decoder_.GetSamplesWritten() - before);
    }
    packets_.push_back(packet);
}

void VoiceFileWriter::WriteTail(std::uint32_t milliseconds) {
    if (milliseconds > 0) {
        packets_.push_back(packets_.back().MakeNeighbour(SyncSilence));
        WriteSilence(packets_.back(), std::uint64_t{milliseconds} * kVoiceSamplesPerMs);
    }
}

// With base timestamp 1000 and 160 samples written, a packet at 1480 is due at 480 and gets 320
// samples of silence. A packet due earlier than that follows on directly.
void VoiceFileWriter::CatchUpWith(CJitterBufferPacket& packet) {
    const std::uint64_t due = WrappingDistance(packet.timestamp, baseTimestamp_);
    const std::uint64_t written = decoder_.GetSamplesWritten() - baseSample_;
    if (due <= written) {
        return;
    }
    if (due - written < std::uint64_t{kTimestampLeapSeconds} * clockRate_) {
        FillGap(packet, due - written);
        return;
    }
    // A leap of 60 seconds or more writes no silence; later packets are measured from this one.
    packet.AddState(TimeStampReset);
    ++timestampResets_;
    baseTimestamp_ = packet.timestamp;
    baseSample_ = decoder_.GetSamplesWritten();
}

// The silence goes to the packet that is to blame for it, so that the waveform shows its colour.
void VoiceFileWriter::FillGap(CJitterBufferPacket& packet, std::uint64_t samples) {
    // An exact match: a lost frame that carries another state as well is handled like other
    // packets.
    if (packet.state == LostFrame) {
        WriteSilence(packet, samples);
        return;
    }
    if (!packets_.back().HasAny(kUnplayed)) {
        packets_.push_back(packets_.back().MakeNeighbour(Silence));
    }
    WriteSilence(packets_.back(), samples);
}

void VoiceFileWriter::WriteSilence(CJitterBufferPacket& owner, std::uint64_t samples) {
    // An owner without samples begins at the current position; one that has some grows, so 160
    // plus 320 become 480.
    if (owner.outputSamples <= 0) {
        owner.outputStart = GetFilePosition();
        owner.outputSamples = 0;
    }
    owner.outputSamples += static_cast<std::int32_t>(samples);
    decoder_.WriteSilence(samples);
}

// In bytes, two for each sample: 160 samples give 320.
std::uint64_t VoiceFileWriter::GetFilePosition() const {
    return decoder_.GetSamplesWritten() * sizeof(std::int16_t);
}

}  // namespace tamsor
