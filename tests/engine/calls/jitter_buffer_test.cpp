/*
 * Feeds RTP packets to a fixed jitter buffer and checks what becomes of each: its playout state,
 * the samples it puts into the decoded file, and the counters of drops, reordering and resets.
 * Most playout tests go through Decode, which adds the packets, writes the file and returns the
 * buffer's list, placeholders and silences included. Tests of deadlines only add packets and read
 * the counters, some with a buffer of their own so that each case starts afresh. Order matters
 * throughout, as packets are added in the order in which they arrive.
 */
#include <gmock/gmock.h>

#include <sstream>

#include "engine/calls/media/fixed_jitter_buffer.h"
#include "tests/engine/calls/stream_packets.h"
#include "tests/support/test_environment.h"

namespace tamsor::test {
namespace {

using enum PlayoutState;
using testing::HasSubstr;
using Played = std::vector<std::pair<PlayoutState, int>>;

class JitterBuffer : public testing::Test {
protected:
    // Returns state and sample count of each entry in the buffer's list, and checks on the way
    // that the list accounts for every byte of the file.
    Played Decode(const std::vector<CRtpPacketItem>& packets, std::uint32_t leadInMs = 0,
                  std::uint32_t tailMs = 0) {
        for (const CRtpPacketItem& packet : packets) {
            buffer_.AddPacket(packet);
        }
        EXPECT_TRUE(buffer_.DecodeToFile(folder_ / "voice.pcm", leadInMs, tailMs));
        Played played;
        std::uintmax_t bytes = 0;
        for (const CJitterBufferPacket& packet : buffer_.GetPackets()) {
            played.emplace_back(packet.state, packet.outputSamples);
            // Samples are 16 bits wide, hence two bytes each. A count can be negative, as for a
            // further lost packet of a gap, and such an entry writes nothing.
            bytes += 2 * std::max(packet.outputSamples, 0);
        }
        EXPECT_EQ(bytes, std::filesystem::file_size(folder_ / "voice.pcm"));
        return played;
    }

    // Takes the buffer as an argument because several tests use one of their own in place of
    // buffer_.
    static std::string Counters(const CJitterBuffer& buffer) {
        std::ostringstream text;
        buffer.WriteCounters(text);
        return text.str();
    }

    TempFolder folder_;
    CFixedJitterBuffer buffer_{60};
};

TEST_F(JitterBuffer, FirstPlaceholderTakesTheWholeGap) {
    // Packets 12 and 13 are missing. The first placeholder fills the gap for both with 2 * 160 =
    // 320 samples, and the second holds -2 and adds nothing to the file.
    EXPECT_EQ(Decode({MakeNthPacket(10), MakeNthPacket(11), MakeNthPacket(14)}), (Played{{SyncSilence, 0},
                                                                                         {NoProblem, 160},
                                                                                         {NoProblem, 160},
                                                                                         {LostFrame, 320},
                                                                                         {LostFrame, -2},
                                                                                         {NoProblem, 160}}));
    EXPECT_EQ(buffer_.GetPackets()[4].sequence, 13);
    EXPECT_EQ(Counters(buffer_),
              "Jitter Buffer Delay (ms):60\nJitter Buffer Packets Dropped:0\n"
              "Jitter Buffer Out-of-sequence Packets:0\n");
}

TEST_F(JitterBuffer, DelayCountsInTheStreamsOwnClock) {
    // 48 kHz packets 20 ms apart; one arrives `lateMs` after its time.
    const auto dropped = [](int lateMs) {
        // At 48 kHz, 60 ms are 2880 timestamp units. A limit counted at 8 kHz would be 480 units,
        // only 10 ms of this stream, and would drop the packet that is 59 ms late.
        CFixedJitterBuffer buffer(60);
        CPayloadType opus(111);
        opus.SetClockRate(48'000);
        for (int sequence = 0; sequence < 10; ++sequence) {
            CRtpPacketItem packet = MakePacket(sequence, sequence * 960, 0);
            // Only packet 5 is late, so exactly one drop tells whether its lateness passed the
            // limit.
            const int atMs = sequence * 20 + (sequence == 5 ? lateMs : 0);
            packet.seconds = 1'700'000'000 + atMs / 1000;
            packet.microseconds = atMs % 1000 * 1000;
            packet.payloadType = 111;
            packet.negotiated = opus;
            buffer.AddPacket(packet);
        }
        return Counters(buffer).find("Dropped:1\n") != std::string::npos;
    };
    EXPECT_FALSE(dropped(59));
    EXPECT_TRUE(dropped(61));
}

TEST_F(JitterBuffer, DeadlineIsExactWhereverTheTimestampsLie) {
    // The last start lies 256 below the wrap of the 32-bit timestamp, so first + 320 becomes 64.
    // The sequence numbers wrap as well, from 65535 to 0.
    for (const std::uint32_t first : {0U, 1000U, 0xFFFFFF00U}) {
        CFixedJitterBuffer buffer(60);
        buffer.AddPacket(MakePacket(65534, first, 0));
        buffer.AddPacket(MakePacket(0, first + 320, 320));
        buffer.AddPacket(MakePacket(65535, first + 160, 330));
        // Late by exactly 480 samples, which is 60 ms at 8 kHz, and still kept. Packet 2 below is
        // late by 481 and is dropped.
        buffer.AddPacket(MakePacket(1, first + 480, 480 + 480));
        EXPECT_THAT(Counters(buffer), HasSubstr("Dropped:0\nJitter Buffer Out-of-sequence Packets:1"))
            << first;
        buffer.AddPacket(MakePacket(2, first + 640, 640 + 481));
        EXPECT_THAT(Counters(buffer), HasSubstr("Dropped:1\n")) << first;
    }
}

TEST_F(JitterBuffer, LatePacketsAreDuplicatesOrDiscards) {
    // Packet 12 shows that 11 is missing, so a placeholder takes its 160 samples. The second 12
    // adds no sound, and the real 11 comes 700 late, past the 480 of the delay, and is discarded.
    // Packet 13, late by 400, still plays.
    EXPECT_EQ(Decode({MakeNthPacket(10), MakeNthPacket(12), MakeNthPacket(12, 5), MakeNthPacket(11, 700),
                      MakeNthPacket(13, 400)}),
              (Played{{SyncSilence, 0},
                      {NoProblem, 160},
                      {LostFrame, 160},
                      {Duplicating, 160},
                      {LateDuplicate, 0},
                      {JitterbufferDiscard, 0},
                      {NoProblem, 160}}));
}

TEST_F(JitterBuffer, PausesEventsAndResets) {
    CRtpPacketItem leadingEvent = MakePacket(9, 0, 0);
    leadingEvent.telephoneEvent = true;
    CRtpPacketItem lateEvent = MakePacket(11, 160, 3000);
    lateEvent.telephoneEvent = true;
    CRtpPacketItem otherCodec = MakePacket(5001, 900'160, 8160);
    otherCodec.payloadType = kEncodingPcma;
    // The event before the first audio leaves no entry, and the later one writes nothing but is
    // not discarded, though 2840 samples late. The pause is 4000 - 160 = 3840 samples of silence.
    // The jump to 5000 is a reset, with no placeholders for the numbers between. Lead-in and tail
    // of 10 and 5 ms are 80 and 40 samples.
    EXPECT_EQ(Decode({leadingEvent, MakePacket(10, 0, 0), lateEvent, MakePacket(12, 4000, 4000),
                      MakePacket(5000, 900'000, 8000), otherCodec},
                     10, 5),
              (Played{{SyncSilence, 80},
                      {NoProblem, 160},
                      {NoProblem, 0},
                      {Silence, 3840},
                      {NoProblem, 160},
                      {SeqReset | TimeStampReset, 160},
                      {UnableToDecode, 0},
                      {SyncSilence, 40}}));
    EXPECT_THAT(Counters(buffer_), HasSubstr("Sequence Number Resets:1\nJitter Buffer Timestamp Resets:1\n"));
}

TEST_F(JitterBuffer, FollowsASlowSenderClock) {
    for (std::uint32_t i = 0; i < 3000; ++i) {
        // Each packet comes one sample later than the one before, so the last is 2999 samples
        // behind the first clock, far beyond 480. Nothing is dropped only if the deadline moves
        // with the drift.
        buffer_.AddPacket(MakePacket(i, i * 160, i * 161));
    }
    EXPECT_THAT(Counters(buffer_), HasSubstr("Dropped:0\n"));
}

TEST_F(JitterBuffer, ReportsWhatItCannotWrite) {
    // Must run before the packet is added: the folder can be written to, so the failure comes from
    // the empty buffer.
    EXPECT_FALSE(buffer_.DecodeToFile(folder_ / "no decoder", 0, 0));
    buffer_.AddPacket(MakeNthPacket(1));
    EXPECT_FALSE(buffer_.DecodeToFile(folder_ / "missing/voice.pcm", 0, 0));
    // On Linux /dev/full opens but refuses every write, so this failure shows only when the
    // samples are written out.
    EXPECT_FALSE(buffer_.DecodeToFile("/dev/full", 0, 0));
}

TEST_F(JitterBuffer, FactoryChecksTheModel) {
    EXPECT_EQ(CreateJitterBufferEmulator({})->GetDisplayName(), "Fixed Jitter Buffer (20 ms)");
    EXPECT_EQ(CreateJitterBufferEmulator({JitterBufferType::None, {}})->GetDisplayName(), "No Jitter Buffer");
    // A fixed buffer with two parameters is refused with a null result, which callers have to
    // check for.
    EXPECT_EQ(CreateJitterBufferEmulator({JitterBufferType::Fixed, {"1", "2"}}), nullptr);
}

}  // namespace
}  // namespace tamsor::test
