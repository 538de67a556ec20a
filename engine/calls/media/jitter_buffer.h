#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

#include "engine/calls/media/playout_queue.h"
#include "engine/calls/media/rtp_packet_item.h"

namespace tamsor {

class CVoiceDecoder;

// Replays one RTP stream through a model of a receiver's play-out buffer, and decodes what that
// receiver would have played. This base sorts out sequence numbers; a model decides about time. One
// thread at a time.
class CJitterBuffer {
public:
    virtual ~CJitterBuffer();

    // In capture order. The payload is copied.
    void AddPacket(const CRtpPacketItem& packet);

    // Plays what is still pending and writes the voice file, once, after the last packet. False when
    // the stream's codec cannot be decoded or the file cannot be written.
    bool DecodeToFile(const std::filesystem::path& path, std::uint32_t leadInMs, std::uint32_t tailMs);
    bool HasDecoder() const { return decoder_ != nullptr; }

    // The played packets. After DecodeToFile their positive sample counts add up to the file.
    std::span<const CJitterBufferPacket> GetPackets() const { return queue_.GetPlayed(); }

    const std::string& GetDisplayName() const { return displayName_; }
    virtual void WriteCounters(std::ostream& out) const;

protected:
    explicit CJitterBuffer(std::string displayName);

    void PlayOut(std::uint32_t limit) { queue_.PlayOut(limit); }
    std::uint32_t GetClockRate() const { return clockRate_.Get(); }

private:
    // The stream begins with this packet, or begins anew.
    virtual void Start(const CJitterBufferPacket& packet) = 0;

    // Moves the model's time on to the packet's arrival, and tells whether it met its deadline.
    virtual bool IsPlayable(const CJitterBufferPacket& packet) = 0;

    CJitterBufferPacket TakeIn(const CRtpPacketItem& packet);
    void UpdateJitter(CJitterBufferPacket& packet);
    void OnInOrder(CJitterBufferPacket packet);
    void OnGap(int missing, const CJitterBufferPacket& packet);
    void OnLate(CJitterBufferPacket packet);
    void OnReset(CJitterBufferPacket packet);
    void Discard(CJitterBufferPacket& packet);

    std::string displayName_;
    std::unique_ptr<CVoiceDecoder> decoder_;
    PlayoutQueue queue_;
    std::vector<std::uint8_t> payloads_;
    StreamClockRate clockRate_;

    bool started_ = false;
    std::uint16_t expectedSequence_ = 0;
    std::uint32_t lastTimestamp_ = 0;
    std::uint32_t lastArrival_ = 0;
    double jitterEstimate_ = 0;

    std::uint32_t placeholders_ = 0;
    std::uint32_t dropped_ = 0;
    std::uint32_t outOfSequence_ = 0;
    std::uint32_t sequenceResets_ = 0;
    std::uint32_t timestampResets_ = 0;
};

}  // namespace tamsor
