/*
 * Feeds synthetic RTP packets and RTCP reports to CRtpStreamStats and checks what it makes of
 * them: the packet log, loss, late and duplicate counts, jitter, voice rating and round trip.
 * Packets go in by AddPacket in order of arrival; summary and rating are read after Finish, while
 * counts and maximum jitter are read without it too. Arrival times are given in RTP units, so that
 * deviations can be worked out by hand. For irregular streams the jitter is held against a second
 * calculation. Ratings depend on MediaSettings, one instance that all tests share.
 */
#include "engine/calls/media/rtp_stream_stats.h"

#include <gmock/gmock.h>

#include <cmath>
#include <set>
#include <sstream>

#include "tests/engine/calls/stream_packets.h"

namespace tamsor::test {
namespace {

using testing::HasSubstr;

class RtpStreamStats : public testing::Test {
protected:
    // One test changes the shared MediaSettings. Without this reset its G.107 type, room noise and
    // advantage factor would reach the ratings of the tests that run after it.
    void TearDown() override { MediaSettings::Instance() = {}; }

    static std::string Summarize(CRtpStreamStats& stats) {
        stats.Finish();
        std::ostringstream text;
        stats.WriteSummary(text);
        return text.str();
    }

    // Of 500 packets every 25th is `late` units late, or lost without a value.
    static VoiceQuality Rate(const CJitterBufferModel& model, std::optional<std::uint32_t> late) {
        CRtpStreamStats stats;
        stats.RegisterSsrc(model, 1);
        for (int i = 1; i <= 500; ++i) {
            // Without a value, packets 10, 35, ... 485 are skipped: 20 of 500, or 4 %. The first
            // and the last packet are not among them, so each gap has received packets on both
            // sides and counts as loss.
            if (i % 25 != 10 || late) {
                stats.AddPacket(MakeNthPacket(i, i % 25 == 10 ? *late : 0));
            }
        }
        stats.Finish();
        return stats.GetVoiceQuality().value();
    }

    const CJitterBufferModel noBuffer_{JitterBufferType::None, {}};
    CRtpStreamStats stats_;
};

TEST_F(RtpStreamStats, LogsEveryPacket) {
    std::ostringstream log;
    stats_.OpenPacketLog(log);
    for (std::uint32_t i = 0; i < 5; ++i) {
        // The fifth packet arrives 80 units after it is due. Starting from a jitter of 0 that
        // makes 80 / 16 = 5, and 80 units are 10 ms at 8000 Hz, hence SQS bin 3.
        stats_.AddPacket(MakePacket(100 + i, 1000 + i * 160, i * 160 + (i == 4 ? 80 : 0)));
    }
    CRtpPacketItem event = MakePacket(105, 1800, 5000);
    event.payloadType = 101;
    event.telephoneEvent = true;
    stats_.AddPacket(event);
    // The timestamp leaps by 480,000 units, 60 s at 8000 Hz, while the arrival moves on by 160.
    // Taken as a deviation this would swamp the jitter, which has to stay at 5.
    stats_.AddPacket(MakePacket(106, 1800 + 480'000, 5160));

    EXPECT_EQ(log.str(),
              "RX TimeStamp,RTP TimeStamp,SSRC,Payload Type,Seq No,Deviation (D),Jitter,SQS Bin\r\n"
              "0,1000,1,0,100,Probation,0,NA\r\n"
              "160,1160,1,0,101,0,0,1\r\n"
              "320,1320,1,0,102,0,0,1\r\n"
              "480,1480,1,0,103,0,0,1\r\n"
              "720,1640,1,0,104,80,5,3\r\n"
              "5000,1800,1,101,105,2833 Event,5,NA\r\n"
              "5160,481800,1,0,106,Timestamp Leap,5,NA\r\n");
    EXPECT_THAT(Summarize(stats_), HasSubstr("\nMaximum Jitter:5\n"));
    std::ostringstream bins;
    stats_.WriteSqsBins(bins);
    EXPECT_THAT(bins.str(), HasSubstr("SQS Bin 1 (0.5):3\nSQS Bin 2 (5):0\nSQS Bin 3 (10):1\n"));
}

TEST_F(RtpStreamStats, ClassifiesSequenceNumbers) {
    struct Case {
        const char* name;
        std::vector<int> sequences;
        std::array<std::uint32_t, 3> lostLateDuplicate;
    };
    // In the second row 8 is missing when 9 arrives, then comes late and takes the loss back; the
    // second 8 and the second 9 are duplicates. In the fifth, 48 opens a gap of 40 numbers, 8 to
    // 47, and the 8 that follows is late but no longer takes its loss back. A step from 6 to 3005
    // is still a gap, of 2998 numbers; one from 6 to 3006 is a jump and adds no loss.
    const Case cases[] = {
        {"gap across the wrap", {65531, 65532, 65533, 65534, 1}, {2, 0, 0}},
        {"late packet fills its gap once", {4, 5, 6, 7, 9, 8, 8, 9}, {0, 1, 2}},
        {"in order again after each late packet", {4, 5, 6, 7, 9, 8, 10, 11, 13, 12, 14, 15}, {0, 2, 0}},
        {"a duplicate of the newest in a validated stream", {4, 5, 6, 7, 7, 8}, {0, 0, 1}},
        {"late beyond the history", {4, 5, 6, 7, 48, 8}, {40, 1, 0}},
        {"largest gap", {4, 5, 6, 3005}, {2998, 0, 0}},
        {"a jump alone is set aside", {4, 5, 6, 3006, 7, 3010}, {0, 0, 0}},
        {"two in a row after a jump restart the count", {4, 5, 6, 3007, 3008, 3010}, {1, 0, 0}},
        {"99 behind the highest is late, 100 is a jump", {204, 205, 206, 107, 106}, {0, 1, 0}},
        {"counting starts with the first packet", {4, 4, 9, 10}, {4, 0, 1}},
        {"a stream that never validates still counts its loss", {1, 3, 5, 7, 9, 8}, {3, 1, 0}},
    };
    for (const Case& test : cases) {
        CRtpStreamStats stats;
        for (const int sequence : test.sequences) {
            stats.AddPacket(MakeNthPacket(sequence));
        }
        EXPECT_EQ((std::array{stats.GetLost(), stats.GetOutOfSequence(), stats.GetDuplicates()}),
                  test.lostLateDuplicate)
            << test.name;
    }
}

// RFC 3550 A.8 worked out on the voice packets alone, in RTP units: the largest estimate.
double ReferenceMaximumJitter(const std::vector<CRtpPacketItem>& packets, std::uint32_t clockRate) {
    const CRtpPacketItem* previous = nullptr;
    double jitter = 0;
    double maximum = 0;
    for (const CRtpPacketItem& packet : packets) {
        if (packet.telephoneEvent) {
            continue;
        }
        if (previous) {
            const double arrivalStep =
                (static_cast<double>(packet.seconds) - previous->seconds +
                 (static_cast<double>(packet.microseconds) - previous->microseconds) / 1e6) *
                clockRate;
            // The difference wraps with the 32-bit timestamp and is then read as signed, so a
            // packet older than the one before it gives a small negative step instead of one of
            // about four billion.
            const double timestampStep = static_cast<std::int32_t>(packet.timestamp - previous->timestamp);
            jitter += (std::abs(arrivalStep - timestampStep) - jitter) / 16;
            maximum = std::max(maximum, jitter);
        }
        previous = &packet;
    }
    return maximum;
}

TEST_F(RtpStreamStats, TelephoneEventsLeaveTheJitterReferenceAlone) {
    // 300 packets 20 ms apart; 146 to 155 are one event, all stamped with its start.
    constexpr int kFirstEvent = 146;
    constexpr int kEventPackets = 10;
    std::vector<CRtpPacketItem> packets;
    for (int sequence = 1; sequence <= 300; ++sequence) {
        const bool event = sequence >= kFirstEvent && sequence < kFirstEvent + kEventPackets;
        // If events took part in the jitter, packet 156 would be ten frames on from packet 155 by
        // timestamp but one frame on by arrival, a deviation of nine frames on a stream that is
        // perfectly regular.
        CRtpPacketItem packet =
            MakePacket(sequence, (event ? kFirstEvent : sequence) * kFrameUnits, sequence * kFrameUnits);
        packet.telephoneEvent = event;
        packet.payloadType = event ? 101 : 0;
        packets.push_back(packet);
    }
    for (const CRtpPacketItem& packet : packets) {
        stats_.AddPacket(packet);
    }
    EXPECT_NEAR(ReferenceMaximumJitter(packets, kDefaultClockRate), 0, 1e-9);
    EXPECT_LE(stats_.GetMaximumJitter(), 1U);
    EXPECT_EQ(stats_.GetReceived(), 300U);
    EXPECT_EQ(stats_.GetLost(), 0U);
}

TEST_F(RtpStreamStats, LossIsCountedWhetherOrNotTheStreamValidates) {
    struct Case {
        const char* name;
        int missingEvery;
    };
    for (const Case test : {Case{"every fifth", 5}, Case{"every second", 2}, Case{"every third", 3}}) {
        CRtpStreamStats stats;
        std::set<int> received;
        for (int sequence = 1; sequence <= 500; ++sequence) {
            if (sequence % test.missingEvery != 0) {
                stats.AddPacket(MakeNthPacket(sequence));
                received.insert(sequence);
            }
        }
        // The numbers between the first and the highest that never came.
        const auto lost =
            static_cast<std::uint32_t>(*received.rbegin() - *received.begin() + 1 - received.size());
        // With every fifth missing, the numbers 1 to 499 were expected and 400 came, so 99 are
        // lost; 500 is missing too, but lies past the highest one received. With every second
        // missing, no two received numbers are consecutive, and 499 - 250 = 249 must still be
        // counted.
        EXPECT_GT(lost, 0U) << test.name;
        EXPECT_EQ(stats.GetLost(), lost) << test.name;
        EXPECT_EQ(stats.GetReceived(), received.size()) << test.name;
    }
}

TEST_F(RtpStreamStats, JitterFollowsRfc3550OnAnIrregularStream) {
    // Arrivals off by up to 7 ms in a fixed pattern, with events, a gap and a late packet.
    std::vector<CRtpPacketItem> packets;
    for (int sequence = 1; sequence <= 400; ++sequence) {
        if (sequence % 37 == 0) {
            continue;
        }
        CRtpPacketItem packet = MakeNthPacket(sequence, (sequence * 7919) % 56);
        packet.telephoneEvent = sequence > 200 && sequence <= 206;
        if (packet.telephoneEvent) {
            packet.timestamp = 201 * kFrameUnits;
        }
        packets.push_back(packet);
    }
    // With 37 and 74 left out, these are sequence numbers 103 and 104. 103 now comes after 104 and
    // fills its gap, so it counts as out of sequence, and the loss stays at the ten multiples of
    // 37.
    std::swap(packets[100], packets[101]);
    for (const CRtpPacketItem& packet : packets) {
        stats_.AddPacket(packet);
    }
    EXPECT_NEAR(stats_.GetMaximumJitter(), ReferenceMaximumJitter(packets, kDefaultClockRate), 1);
    EXPECT_EQ(stats_.GetLost(), 10U);
    EXPECT_EQ(stats_.GetOutOfSequence(), 1U);
}

TEST_F(RtpStreamStats, LeadingComfortNoiseDoesNotNameTheStream) {
    CRtpPacketItem noise = MakeNthPacket(1);
    noise.payloadType = kEncodingComfortNoise;
    stats_.AddPacket(noise);
    EXPECT_THAT(Summarize(stats_), HasSubstr("Payload Type:CN\n"));

    stats_.AddPacket(MakeNthPacket(2));
    EXPECT_EQ(Summarize(stats_),
              "Payload Type:PCMU\nReceived Packets:2\nLost Packets:0\nOut of Sequence Packets:0\n"
              "Duped Packets:0\nJitter:0\nMaximum Jitter:0\nR-Factor:93\nMean Opinion Score:3.85156\n"
              "Avg RTT:Unavailable\nMax RTT:Unavailable\n");
}

TEST_F(RtpStreamStats, VideoHasNoRating) {
    CRtpPacketItem jpeg = MakeNthPacket(1);
    jpeg.payloadType = 26;
    stats_.AddPacket(jpeg);
    EXPECT_THAT(Summarize(stats_), HasSubstr("R-Factor:Unavailable\nMean Opinion Score:Unavailable\n"
                                             "Avg RTT:Unavailable\nMax RTT:Unavailable\n"));
}

TEST_F(RtpStreamStats, RatingFallsWithLossAndWithDiscards) {
    const CJitterBufferModel shallow{JitterBufferType::Fixed, {"5"}};
    // The 20 lost packets cost 13 points of the 93 that a flawless stream gets. Late by 100 units,
    // 12.5 ms at 8000 Hz, they cost nothing without a buffer, but the shallow one discards them,
    // which weighs about as much as loss. The deep buffer gets every packet on time and is rated
    // down for its delay.
    EXPECT_EQ(Rate(noBuffer_, std::nullopt).rFactor, 80);
    EXPECT_EQ(Rate(noBuffer_, 100).rFactor, 93);
    EXPECT_NEAR(Rate(shallow, 100).rFactor, 80, 1);
    EXPECT_LT(Rate({JitterBufferType::Fixed, {"400"}}, 0).rFactor, 65);
}

TEST_F(RtpStreamStats, G7231IsRatedAtTheRateOfItsFrames) {
    const auto rate = [](std::vector<std::uint8_t> frame) {
        CRtpStreamStats stats;
        for (int i = 1; i <= 100; ++i) {
            CRtpPacketItem packet = MakePacket(i, i * 240, i * 240);
            packet.payloadType = kEncodingG7231;
            packet.payload = frame;
            stats.AddPacket(packet);
        }
        stats.Finish();
        return stats.GetVoiceQuality().value().rFactor;
    };
    std::vector<std::uint8_t> at63(24);
    std::vector<std::uint8_t> at53(20);
    // The two low bits of the first byte tell the rate of a G.723.1 frame: 0 stands for 6.3 kbit/s
    // in 24 bytes, 1 for 5.3 kbit/s in 20 bytes.
    at53[0] = 1;
    // The impairments of G.113 differ by 4.
    EXPECT_EQ(rate(at63) - rate(at53), 4);
}

TEST_F(RtpStreamStats, LowRatingsKeepAScoreOfOne) {
    // GSM with nine of ten packets lost: the rating falls below 15.
    CRtpStreamStats stats;
    // The numbers 1, 11, ... 491 arrive: 50 packets of 491 expected.
    for (int i = 1; i <= 500; i += 10) {
        CRtpPacketItem packet = MakeNthPacket(i);
        packet.payloadType = kEncodingGsm;
        stats.AddPacket(packet);
    }
    stats.Finish();
    const VoiceQuality quality = stats.GetVoiceQuality().value();
    EXPECT_LT(quality.rFactor, 15);
    EXPECT_EQ(quality.GetMosText(), "1");
}

TEST_F(RtpStreamStats, RatingObeysTheSettings) {
    MediaSettings::Instance().rFactorType = RFactorType::G107;
    EXPECT_EQ(Rate(noBuffer_, 0).GetMosText(), "4.40625");
    MediaSettings::Instance().eModel.roomNoiseAtTheSendSide = 70;
    const int noisy = Rate(noBuffer_, 0).rFactor;
    EXPECT_LT(noisy, 70);
    // The room noise stays set, so the ten points between the two ratings come from the advantage
    // factor alone, which the E-model simply adds.
    MediaSettings::Instance().eModel.advantageFactor = 10;
    EXPECT_EQ(Rate(noBuffer_, 0).rFactor, noisy + 10);
}

TEST_F(RtpStreamStats, RoundTripNeedsTheReportsOfBothSides) {
    // Report blocks give times as 16 bits of seconds and 16 bits of fraction, so 0x10000 is one
    // second.
    constexpr std::uint32_t kSecond = 0x10000;
    stats_.RegisterSsrc(noBuffer_, 1);
    stats_.AddPacket(MakeNthPacket(1));
    // The own side reported at 10 s; the peer held that for 2 s, and its answer was held for 1 s.
    const RtcpReport own{true, 1, 13, 0x40000000, {{2, 500 * kSecond, kSecond}}};
    stats_.AddRtcpPacket(own);
    EXPECT_THAT(Summarize(stats_), HasSubstr("Avg RTT:Unavailable"));

    stats_.AddRtcpPacket({true, 2, 500, 0, {{7, kSecond, 0}, {1, 10 * kSecond, 2 * kSecond}}});
    stats_.AddRtcpPacket(own);
    // The own reports leave at 13.25 s and 13.5 s. Less the 10 s of the first report and the 2 s
    // and 1 s of holding, that makes round trips of 250 ms and 500 ms, 375 ms on average. The
    // peer's block about SSRC 7 plays no part.
    stats_.AddRtcpPacket({true, 1, 13, 0x80000000, own.blocks});
    EXPECT_THAT(Summarize(stats_), HasSubstr("Avg RTT:375\nMax RTT:500\n"));
    EXPECT_LT(stats_.GetVoiceQuality()->rFactor, 90);
}

}  // namespace
}  // namespace tamsor::test
