#pragma once

#include <span>
#include <vector>

#include "engine/calls/media/playout_packet.h"

namespace tamsor {

class CVoiceDecoder;

// Plays the packets of an emulation into an open voice file, keeping the file in step with their
// timestamps. It records each packet with its place in the file, along with the silence put between
// them. One thread at a time.
class VoiceFileWriter {
public:
    // What the decoder has written so far is the lead-in, and `first` the first packet to come.
    VoiceFileWriter(CVoiceDecoder& decoder, std::uint32_t clockRate, const CJitterBufferPacket& first);

    void Write(CJitterBufferPacket packet, std::span<const std::uint8_t> payload);
    void WriteTail(std::uint32_t milliseconds);

    std::uint32_t GetTimestampResets() const { return timestampResets_; }
    std::vector<CJitterBufferPacket> TakePackets() { return std::move(packets_); }

private:
    void CatchUpWith(CJitterBufferPacket& packet);
    void FillGap(CJitterBufferPacket& packet, std::uint64_t samples);
    void WriteSilence(CJitterBufferPacket& owner, std::uint64_t samples);
    std::uint64_t GetFilePosition() const;

    CVoiceDecoder& decoder_;
    std::uint32_t clockRate_;
    std::uint32_t baseTimestamp_;
    std::uint64_t baseSample_;  // Where baseTimestamp_ lies in the file.
    std::uint32_t timestampResets_ = 0;
    std::vector<CJitterBufferPacket> packets_;
};

}  // namespace tamsor
