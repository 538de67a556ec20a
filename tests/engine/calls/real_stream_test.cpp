// The streams of real SIP calls, from capture file to figures, against what tshark counts for them.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/calls/flow/call_leg_counter.h"
#include "engine/calls/flow/call_stream.h"
#include "engine/calls/media/rtp_stream_stats.h"
#include "engine/capture/frame_database.h"
#include "tests/support/test_environment.h"

namespace tamsor::test {
namespace {

struct Counts {
    std::uint32_t received = 0;
    std::uint32_t lost = 0;

    bool operator==(const Counts&) const = default;
};

using StreamCounts = std::map<std::uint32_t, std::vector<Counts>>;  // By SSRC, in call order.

// The streams of every SIP call of the capture, each call built from its first INVITE.
StreamCounts MeasureCalls(const std::filesystem::path& path, std::uint32_t inMemory) {
    CFrameDatabase& database = CFrameDatabase::Instance();
    database.CreateStore(100'000, inMemory, 1000);
    EXPECT_EQ(database.ImportFile({&path, 1}), FileErrorCode::None);
    StreamCounts counts;
    std::set<std::string> built;
    const CLayerStore& store = database.GetStore();
    for (FrameNumber number = store.GetKeptRange().first; const LayerHandle layer = store.GetFrame(number);
         ++number) {
        if (layer->GetTypeId() != LayerTypeId::Sip || !layer->StartsCall() ||
            !built.insert(layer->GetCallId()).second) {
            continue;
        }
        CallLegCounter::RestartIfHigh();
        CCallFlow flow;
        flow.Build(number, kDefaultCallSearchWindow);
        flow.SortEntries();
        for (const CallStream& stream : CollectStreams(flow)) {
            const std::uint32_t ssrc = stream.FindFirstVoice().value().ssrc;
            CRtpStreamStats stats;
            stats.RegisterSsrc({}, ssrc);
            stream.Replay(stats);
            counts[ssrc].push_back({stats.GetReceived(), stats.GetLost()});
        }
    }
    return counts;
}

TEST(RealStream, CountsAgreeWithTshark) {
    SKIP_WITHOUT_CAPTURES();
    struct Case {
        const char* capture;
        std::size_t ssrcs;
        StreamCounts tshark;  // Of some of them.
    };
    // A stream sent to an address that no SDP announced (behind NAT) belongs to the call that announced
    // the endpoint it comes from. On hold, 0x7A8E goes to the music server, and tshark counts the 384
    // packets of that leg as lost from the 35 that go to the NAT's address.
    const Case cases[] = {
        {"rtp/sip-rtp-g711.pcap", 2, {{0x343DA99B, {{425, 0}}}, {0x343FFA34, {{414, 0}}}}},
        {"sip/sip_hold_resume.pcapng",
         4,
         {{0x637C9B68, {{62, 0}}},
          {0x689, {{710, 0}}},
          {0x7A8E, {{35, 384}, {384, 0}}},
          {0xE7EC9095, {{190, 1}}}}},
        {"sip/sip_prack_do_183.pcapng",
         3,
         {{0x788FE8BA, {{545, 0}}}, {0x7AC4, {{329, 0}}}, {0x7AC6, {{1, 0}}}}},
        // Two calls share the media; on the second leg the loudest stream lost a packet.
        {"rtp/dtmf_relay_asymm.pcapng", 8, {{0x22DEC981, {{594, 0}, {598, 1}}}}},
    };
    for (const Case& test : cases) {
        for (const std::uint32_t inMemory : {100'000U, 50U}) {
            StreamCounts measured = MeasureCalls(RealCapture(test.capture), inMemory);
            EXPECT_EQ(measured.size(), test.ssrcs) << test.capture;
            for (const auto& [ssrc, counts] : test.tshark) {
                EXPECT_EQ(measured[ssrc], counts)
                    << test.capture << ", SSRC " << ssrc << ", " << inMemory << " frames in memory";
            }
        }
    }
    CFrameDatabase::Instance().CreateStore(100'000, 100'000, 100'000);
}

}  // namespace
}  // namespace tamsor::test
