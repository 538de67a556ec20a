#include "engine/calls/flow/call_stream.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace tamsor::test {
namespace {

struct Entry {
    CallMessageKind kind;
    std::uint16_t legId;  // 0 for a report, or for a packet that no leg took.
};

CCallFlow MakeFlow(const std::vector<Entry>& entries) {
    CCallFlow flow;
    FrameNumber frameNumber = 1;
    for (const Entry& entry : entries) {
        Handle<CCallMessage> message = MakeHandle<CCallMessage>(entry.kind);
        message->legId = entry.legId;
        message->frameNumber = frameNumber;
        message->time = {1000 + frameNumber, 0};
        if (entry.kind == CallMessageKind::Rtp) {
            message->rtpHeader = RtpHeaderFields{.sequence = static_cast<std::uint16_t>(frameNumber)};
        }
        flow.AddEntry(std::move(message));
        ++frameNumber;
    }
    return flow;
}

// Each stream holds its leg's packets and every report of the call in the flow's order, and the streams
// come in the order of their legs' first packets, however many streams the call has and however their
// packets alternate.
TEST(CollectStreams, GroupsEachLegsPacketsWithEveryReport) {
    using enum CallMessageKind;
    for (const int legs : {1, 2, 8, 9, 40}) {
        std::vector<Entry> entries{{Sip, 0}, {Rtcp, 0}};
        for (int round = 0; round < 5; ++round) {
            // Later legs join one round after another; the order within a round turns over each time.
            for (int at = 0; at < legs; ++at) {
                const int leg = round % 2 == 0 ? at : legs - 1 - at;
                if (leg <= round * legs / 2) {
                    entries.push_back({Rtp, static_cast<std::uint16_t>(100 + leg * 7)});
                }
            }
            entries.push_back({Rtcp, 0});
            entries.push_back({Rtp, 0});
        }
        const CCallFlow flow = MakeFlow(entries);

        // What each leg's stream must hold, as frame numbers, in the order the legs first appear.
        std::vector<std::uint16_t> order;
        std::map<std::uint16_t, std::vector<FrameNumber>> expected;
        std::vector<FrameNumber> reports;
        for (std::size_t at = 0; at < entries.size(); ++at) {
            const auto frameNumber = static_cast<FrameNumber>(at + 1);
            if (entries[at].kind == Rtcp) {
                reports.push_back(frameNumber);
                for (auto& [leg, frames] : expected) {
                    frames.push_back(frameNumber);
                }
            } else if (entries[at].kind == Rtp && entries[at].legId != 0) {
                const auto [place, isNew] = expected.try_emplace(entries[at].legId, reports);
                if (isNew) {
                    order.push_back(entries[at].legId);
                }
                place->second.push_back(frameNumber);
            }
        }

        const std::vector<CallStream> streams = CollectStreams(flow);
        ASSERT_EQ(streams.size(), order.size()) << legs << " legs";
        for (std::size_t at = 0; at < streams.size(); ++at) {
            EXPECT_EQ(streams[at].legId, order[at]) << legs << " legs, stream " << at;
            std::vector<FrameNumber> frames;
            for (const CallStream::Packet& packet : streams[at].packets) {
                frames.push_back(packet.frameNumber);
                EXPECT_EQ(packet.isRtp, packet.header.has_value()) << "frame " << packet.frameNumber;
            }
            EXPECT_EQ(frames, expected[order[at]]) << legs << " legs, stream " << at;
        }
    }
}

}  // namespace
}  // namespace tamsor::test
