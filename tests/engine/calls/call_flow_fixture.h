// A capture that a test writes frame by frame and loads into the frame database.
#pragma once

#include <gtest/gtest.h>

#include "engine/calls/flow/call_flow.h"
#include "engine/calls/flow/call_leg_counter.h"
#include "engine/calls/media_settings.h"
#include "engine/calls/merge/merge_rule_set.h"
#include "engine/capture/frame_database.h"
#include "tests/support/packets/pcap_writer.h"
#include "tests/support/test_environment.h"

namespace tamsor::test {

class CallFlowFixture : public testing::Test {
protected:
    // Frame number and leg id of each entry.
    using Legs = std::vector<std::pair<FrameNumber, int>>;

    static constexpr std::uint32_t kAll = 100'000;

    void TearDown() override { CFrameDatabase::Instance().CreateStore(kAll, kAll, kAll); }

    // Puts in force one merge rule alone: a call merges where `source`'s field is part of `destination`'s.
    static void UseOnlyMergeRule(MergeRuleSide source, MergeRuleSide destination) {
        source.ResolveNames();
        destination.ResolveNames();
        CMergeRuleSet::Instance() = {};
        CMergeRuleSet::Instance().AddRule(
            {.source = source, .matchType = MergeMatchType::Substring, .destination = destination});
    }

    // The next frames are stamped this many seconds into the capture.
    void At(int seconds) { now_ = kCaptureStart + std::int64_t{seconds} * 1'000'000; }

    // Frames follow each other by 20 ms. Returns the frame's number.
    FrameNumber Add(const Packet& frame) {
        writer_->Write(frame, now_);
        now_ += 20'000;
        return count_++;
    }

    void Load(StoreLimits limits = {kAll, kAll}) {
        writer_.reset();
        CFrameDatabase& database = CFrameDatabase::Instance();
        database.CreateStore(limits.total, limits.inMemory, limits.framesPerBlock);
        ASSERT_EQ(database.ImportFile({&path_, 1}), FileErrorCode::None);
    }

    static CCallFlow Build(FrameNumber frame, std::uint32_t window = kDefaultCallSearchWindow) {
        CallLegCounter::Set(0);
        CCallFlow flow;
        flow.Build(frame, window);
        return flow;
    }

    static Legs GetLegs(const CCallFlow& flow) {
        Legs legs;
        for (const Handle<CCallMessage>& message : flow.GetEntries()) {
            legs.emplace_back(message->frameNumber, message->legId);
        }
        return legs;
    }

    static std::vector<FrameNumber> GetFrames(const CCallFlow& flow) {
        std::vector<FrameNumber> frames;
        for (const Handle<CCallMessage>& message : flow.GetEntries()) {
            frames.push_back(message->frameNumber);
        }
        return frames;
    }

    TempFolder folder_;

private:
    std::filesystem::path path_ = folder_ / "capture.pcap";
    std::optional<PcapWriter> writer_{std::in_place, path_};
    std::int64_t now_ = kCaptureStart;
    FrameNumber count_ = 0;
};

}  // namespace tamsor::test
