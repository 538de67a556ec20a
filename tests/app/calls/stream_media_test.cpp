#include "app/calls/media/stream_media.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "app/calls/media/stream_metrics_dlg.h"
#include "app/calls/media/voice_player.h"
#include "engine/calls/flow/call_leg_counter.h"
#include "tests/engine/calls/call_flow_fixture.h"
#include "tests/support/packets/rtp_packets.h"
#include "tests/support/packets/sip_messages.h"
#include "tests/support/test_environment.h"

namespace tamsor::test {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

std::string Metric(const MetricRows& rows, std::string_view name) {
    for (const auto& [metric, value] : rows) {
        if (metric == name) {
            return value;
        }
    }
    return "<none>";
}

class StreamMedia : public CallFlowFixture {
protected:
    // Packets exactly 20 ms apart, as the fixture stamps them.
    void AddStream(const Host& from, const Host& to, int count, RtpHeader header = {.sequenceNumber = 100}) {
        for (int packet = 0; packet < count; ++packet) {
            Add(UdpFrame(from, to, RtpPacket(header)));
            ++header.sequenceNumber;
            header.timestamp += 160;
        }
    }

    std::vector<CallStream> StreamsOf(FrameNumber frame, std::uint32_t window = kDefaultCallSearchWindow) {
        CallLegCounter::Set(0);
        CCallFlow flow;
        flow.Build(frame, window);
        return CollectStreams(flow);
    }

    static CMediaBuild MakeBuild(std::vector<CallStream> streams) {
        return CMediaBuild(std::move(streams), {},
                           [](std::string_view address) { return std::string(address); });
    }

    const Host alice_{"10.0.0.1", 4000};
    const Host bob_{"10.0.0.2", 5000};
};

TEST_F(StreamMedia, LoneStreamIsMeasuredDecodedAndLogged) {
    AddStream(alice_, bob_, 50);
    Load();
    CMediaBuild build = MakeBuild(StreamsOf(0));
    ASSERT_EQ(build.GetStreams().size(), 1U);
    EXPECT_TRUE(build.Build(0));

    const CStreamMediaInfo& info = build.GetStreams()[0];
    EXPECT_EQ(info.GetWaveformLabel(), "10.0.0.1 (4000)  =>  10.0.0.2 (5000), Fixed Jitter Buffer (20 ms)");
    const MetricRows rows = ReadMetricRows(*info.stats, *info.emulator);
    EXPECT_EQ(Metric(rows, "Received Packets"), "50");
    EXPECT_EQ(Metric(rows, "SQS Bin 1 (0.5)"), "49");
    EXPECT_EQ(Metric(rows, "Jitter Buffer Delay (ms)"), "20");
    EXPECT_TRUE(info.message.empty());

    ASSERT_FALSE(info.pcmFile.empty());
    const std::string voice = ReadFile(info.pcmFile);
    EXPECT_EQ(voice.size(), 16000U);
    const auto samples = std::span(reinterpret_cast<const std::uint8_t*>(voice.data()), voice.size());
    const std::filesystem::path wav = folder_ / "voice.wav";
    const std::filesystem::path pcm = folder_ / "voice.pcm";
    EXPECT_EQ(SaveVoice(samples, info.pcmFile, wav, VoiceFileType::Wav), SaveVoiceResult::Saved);
    EXPECT_EQ(SaveVoice(samples, info.pcmFile, pcm, VoiceFileType::Pcm), SaveVoiceResult::Saved);
    EXPECT_EQ(std::filesystem::file_size(wav), 16044U);
    EXPECT_EQ(ReadFile(pcm), voice);

    EXPECT_THAT(MakeStreamLogName("Stream Log ", info.label),
                StartsWith("Stream Log 10.0.0.1 (4000)  to  10.0.0.2 (5000)_"));
    const std::filesystem::path log = folder_ / "log.csv";
    ASSERT_TRUE(build.SaveStreamLog(info.GetKey(), log));
    std::istringstream lines(ReadFile(log));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "RX TimeStamp,RTP TimeStamp,SSRC,Payload Type,Seq No,Deviation (D),Jitter,SQS Bin\r");
    std::getline(lines, line);
    EXPECT_THAT(line, EndsWith("Probation,0,NA\r"));
    std::getline(lines, line);
    EXPECT_THAT(line, EndsWith(",0,0,1\r"));
}

TEST_F(StreamMedia, StreamWithoutDescriptorIsUnsupported) {
    // A dynamic payload type that the call never maps.
    const SipDialog call;
    Add(UdpFrame(alice_.WithPort(5060), bob_.WithPort(5060), call.Request("INVITE", AudioSdp(bob_, "96"))));
    AddStream(alice_, bob_, 5, {.payloadType = 96, .sequenceNumber = 1});
    Load();
    CMediaBuild build = MakeBuild(StreamsOf(0));
    ASSERT_EQ(build.GetStreams().size(), 1U);
    build.Build(0);
    const CStreamMediaInfo& info = build.GetStreams()[0];
    EXPECT_EQ(info.message,
              "Unsupported RTP streams can not be decoded for waveform display and playback at this time.");
    EXPECT_TRUE(info.pcmFile.empty());
    EXPECT_NE(info.stats, nullptr);
}

TEST_F(StreamMedia, StreamsShareOneTimeScale) {
    const SipDialog call;
    Add(UdpFrame(alice_.WithPort(5060), bob_.WithPort(5060), call.Request("INVITE", AudioSdp(alice_))));
    Add(UdpFrame(bob_.WithPort(5060), alice_.WithPort(5060),
                 call.Response("200 OK", "INVITE", AudioSdp(bob_))));
    // The stream to Bob starts a second later and ends two seconds earlier than the one to Alice.
    At(10);
    AddStream(bob_, alice_, 250, {.ssrc = 1});
    At(11);
    AddStream(alice_, bob_, 100, {.ssrc = 2});
    Load();
    CMediaBuild build = MakeBuild(StreamsOf(0));
    ASSERT_EQ(build.GetStreams().size(), 2U);
    EXPECT_TRUE(build.Build(0));
    const CStreamMediaInfo& toAlice = *build.Find(build.GetStreams()[0].GetKey());
    const CStreamMediaInfo& toBob = build.GetStreams()[1];
    EXPECT_DOUBLE_EQ(toAlice.leadIn, 0);
    EXPECT_NEAR(toBob.leadIn, 1.0, 1e-6);
    EXPECT_NEAR(toBob.tail, 2.0, 1e-6);
    EXPECT_DOUBLE_EQ(toAlice.tail, 0);
    EXPECT_EQ(std::filesystem::file_size(toBob.pcmFile), std::filesystem::file_size(toAlice.pcmFile));

    // Rebuilding one stream leaves the other one's file alone.
    const std::filesystem::path oldBob = toBob.pcmFile;
    const std::filesystem::path alice = toAlice.pcmFile;
    build.Build(toBob.GetKey());
    EXPECT_FALSE(std::filesystem::exists(oldBob));
    EXPECT_TRUE(std::filesystem::exists(toBob.pcmFile));
    EXPECT_EQ(toAlice.pcmFile, alice);
    EXPECT_TRUE(std::filesystem::exists(alice));
}

TEST_F(StreamMedia, StreamWhoseFramesAreGoneTakesNoPartInTheTimeScale) {
    At(5000);
    AddStream(alice_, bob_, 5);
    Load();
    std::vector<CallStream> streams = StreamsOf(0);
    ASSERT_EQ(streams.size(), 1U);
    // A stream ahead of it whose frames have left the store.
    streams.insert(streams.begin(), CallStream{.legId = 99, .packets = {{.frameNumber = 12345}}});
    CMediaBuild build = MakeBuild(std::move(streams));
    EXPECT_TRUE(build.Build(0));
    EXPECT_EQ(build.GetStreams()[1].leadIn, 0);
    EXPECT_FALSE(build.GetStreams()[1].pcmFile.empty());
    EXPECT_EQ(build.GetStreams()[0].stats, nullptr);
}

TEST_F(StreamMedia, StreamsOverTwoHoursAreNotAligned) {
    const SipDialog call;
    Add(UdpFrame(alice_.WithPort(5060), bob_.WithPort(5060), call.Request("INVITE", AudioSdp(alice_))));
    Add(UdpFrame(bob_.WithPort(5060), alice_.WithPort(5060),
                 call.Response("200 OK", "INVITE", AudioSdp(bob_))));
    AddStream(bob_, alice_, 5, {.ssrc = 1});
    At(7300);
    AddStream(alice_, bob_, 5, {.ssrc = 2});
    Load();
    CMediaBuild build = MakeBuild(StreamsOf(0, 10'000));
    ASSERT_EQ(build.GetStreams().size(), 2U);
    EXPECT_FALSE(build.Build(0));
    for (const CStreamMediaInfo& info : build.GetStreams()) {
        EXPECT_EQ(info.leadIn, 0);
        EXPECT_EQ(info.tail, 0);
    }
}

TEST_F(StreamMedia, PcmFilesArePrivateAndGoWithTheBuild) {
    AddStream(alice_, bob_, 5);
    Load();
    std::filesystem::path file;
    {
        CMediaBuild build = MakeBuild(StreamsOf(0));
        build.Build(0);
        file = build.GetStreams()[0].pcmFile;
        struct stat status {};
        ASSERT_EQ(::stat(file.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600U);
        EXPECT_THAT(file.filename().string(),
                    testing::MatchesRegex(
                        "Tsq[0-9A-F]{4}_[0-9]{2}-[0-9]{2}-[0-9]{4}_[0-9]{2}-[0-9]{2}-[0-9]{2}\\.pcm"));
    }
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(StreamMedia, VoiceThatCannotBeWrittenIsAFileFaultNotACodecOne) {
    AddStream(alice_, bob_, 50);
    Load();
    CMediaBuild build = MakeBuild(StreamsOf(0));
    {
        const FileSizeLimit fullDisk(1000);
        build.Build(0);
    }
    const CStreamMediaInfo& info = build.GetStreams()[0];
    EXPECT_TRUE(info.pcmFile.empty());
    EXPECT_FALSE(info.unwritableFile.empty());
    EXPECT_FALSE(std::filesystem::exists(info.unwritableFile));
    EXPECT_THAT(info.message, HasSubstr("could not be written"));

    // Room again: the rebuild decodes the voice and forgets the fault.
    build.Build(0);
    EXPECT_EQ(std::filesystem::file_size(build.GetStreams()[0].pcmFile), 16000U);
    EXPECT_TRUE(build.GetStreams()[0].unwritableFile.empty());
    EXPECT_TRUE(build.GetStreams()[0].message.empty());
}

CJitterBufferPacket Played(FrameNumber frame, std::int32_t samples,
                           PlayoutState state = PlayoutState::NoProblem) {
    CJitterBufferPacket packet;
    packet.frameNumber = frame;
    packet.state = state;
    packet.outputSamples = samples;
    return packet;
}

// A hold and its resume give two legs between the same ends; their SSRC, as a packet decoder prints it,
// tells their titles apart, and a stream of other ends keeps its plain title.
TEST_F(StreamMedia, StreamsBetweenTheSameEndsAreToldApartByTheirSsrc) {
    AddStream(alice_, bob_, 10, {.sequenceNumber = 100, .ssrc = 0x637C9B68});
    At(10);
    AddStream(alice_, bob_, 10, {.sequenceNumber = 500, .timestamp = 80000, .ssrc = 0xE7EC9095});
    AddStream(bob_, alice_, 10, {.ssrc = 7});
    Load();
    // Each leg as a call's signalling would give it.
    std::vector<CallStream> legs;
    for (const FrameNumber first : {0U, 10U, 20U}) {
        std::vector<CallStream> streams = StreamsOf(first);
        ASSERT_EQ(streams.size(), 1U) << first;
        ASSERT_EQ(streams[0].packets.size(), 10U) << first;
        streams[0].legId = static_cast<std::uint16_t>(first + 1);
        legs.push_back(streams[0]);
    }
    const CallStream& resumed = legs[1];
    CMediaBuild build = MakeBuild(legs);
    build.Build(0);
    std::vector<std::string> labels;
    for (const CStreamMediaInfo& info : build.GetStreams()) {
        labels.push_back(info.label);
    }
    EXPECT_THAT(labels, ElementsAre("10.0.0.1 (4000)  =>  10.0.0.2 (5000)  SSRC 0x637C9B68",
                                    "10.0.0.1 (4000)  =>  10.0.0.2 (5000)  SSRC 0xE7EC9095",
                                    "10.0.0.2 (5000)  =>  10.0.0.1 (4000)"));
    // A rebuild of one stream names them the same way again.
    build.Build(resumed.legId);
    EXPECT_EQ(build.GetStreams()[1].label, labels[1]);
}

TEST(SampleSelection, PacketsThatWroteNothingTakeNoPlace) {
    using enum PlayoutState;
    const std::vector<CJitterBufferPacket> packets = {
        Played(1, 160, SyncSilence), Played(2, CJitterBufferPacket::kNoSamples), Played(3, 160),
        Played(3, 160, LostFrame),   Played(4, 0, JitterbufferDiscard),          Played(5, 160),
    };
    // Samples 160 to 319 belong to frame 3, whatever the placeholder's count says.
    const std::optional<SampleSelection> selection = FindFramesOfSamples(packets, 200, 500);
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->first.frameNumber, 3U);
    std::vector<FrameNumber> frames;
    for (const FrameItemKey key : selection->packets) {
        frames.push_back(key.frameNumber);
    }
    EXPECT_THAT(frames, ElementsAre(5, 4, 3));
    EXPECT_FALSE(FindFramesOfSamples(packets, 700, 800));
}

TEST(SampleSelection, TransitionsFollowStatesAndJitter) {
    using enum PlayoutState;
    std::vector<CJitterBufferPacket> packets = {Played(1, 160), Played(2, 160), Played(3, 160, LostFrame),
                                                Played(4, 160, LostFrame | Silence)};
    packets[1].jitter = 8;
    MediaColorSettings colors;
    const FrameTransitions transitions = ComputeFrameTransitions(packets, 0, colors);
    EXPECT_THAT(transitions.stateBoundaries, ElementsAre(320, 480));
    EXPECT_THAT(transitions.stateColors, ElementsAre(colors.GetColor(MediaFrameState::LostFrame),
                                                     colors.GetColor(MediaFrameState::MultiState)));
    EXPECT_THAT(transitions.jitterBoundaries, ElementsAre(160, 320));
    EXPECT_THAT(transitions.jitterValues, ElementsAre(8, 0));
}

TEST(StreamLogName, MakesAFileNameOfTheLabel) {
    struct Case {
        std::string_view label;
        std::string_view name;
    };
    for (const Case& c : {Case{"a (1)  =>  b (2)", "Summary Log a (1)  to  b (2)_"},
                          Case{"2001:db8::1 (5)  =>  x", "Summary Log 2001-db8-1 (5)  to  x_"}}) {
        EXPECT_THAT(MakeStreamLogName("Summary Log ", c.label), StartsWith(std::string(c.name))) << c.label;
    }
}

// Jitter counts ticks of the RTP clock (RFC 3550): at 8000 Hz a tick is 1/8 ms, at 16000 Hz 1/16 ms.
TEST(MetricRows, JitterRowsSayTheirUnitAndTheirMilliseconds) {
    const struct {
        std::string_view metric;
        std::string_view value;
        std::uint32_t clockRate;
        std::string_view tip;
    } cases[] = {
        {"Jitter", "45", 8000, ": 45 units are 5.625 ms at 8000 Hz."},
        {"Maximum Jitter", "7", 8000, ": 7 units are 0.875 ms at 8000 Hz."},
        {"Maximum Jitter", "160", 16000, ": 160 units are 10 ms at 16000 Hz."},
        {"Jitter", "1", 8000, ": 1 unit is 0.125 ms at 8000 Hz."},
        {"Jitter", "4", 0, "."},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(DescribeMetricUnit(row.metric, row.value, row.clockRate),
                  "In RTP timestamp units, the ticks of the stream's own clock" + std::string(row.tip))
            << row.metric << " " << row.value;
    }
    EXPECT_EQ(DescribeMetricUnit("Lost Packets", "4", 8000), "");
    EXPECT_EQ(DescribeMetricUnit("Jitter Buffer Delay (ms)", "20", 8000), "");
}

TEST(MetricRows, SplitAtTheFirstColonOnly) {
    const MetricRows rows = ParseMetricLines("Payload Type:PCMU\nno colon\nTime:12:30\n");
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[1], (std::pair<std::string, std::string>("Time", "12:30")));
    EXPECT_EQ(FormatSummaryLog("a  =>  b", rows),
              "a  =>  b\r\n\r\nMetric,Value\r\nPayload Type,PCMU\r\nTime,12:30\r\n");
}

}  // namespace
}  // namespace tamsor::test
