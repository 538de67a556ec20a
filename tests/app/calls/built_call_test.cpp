/*
 * Builds calls from stored frames with CBuiltCall and checks the arrows, streams and fax sessions
 * that come out. The fixture's tests add SIP messages and RTP packets, then call Load, and only
 * then build the call, starting from frame 0, which is the INVITE. The settings passed to the
 * constructor decide how digits are joined and whether a stream's end gets an arrow. The last test
 * imports a real capture instead and has to search for a fax frame to start from.
 */
#include "app/calls/window/built_call.h"

#include <gmock/gmock.h>

#include "engine/layers/t38/t38_layer.h"
#include "tests/app/calls/call_window_fixture.h"

namespace tamsor::test {
namespace {

using testing::ElementsAre;

class BuiltCall : public CallWindowFixture {
protected:
    // Three packets of each digit, with the digit's own RTP timestamp; digits a second apart.
    void AddDigits(std::initializer_list<std::uint8_t> digits) {
        // The sequence number rises with each packet, while the timestamp changes only with the
        // digit: three digits use 500 to 508, with timestamps 80000, 88000 and 96000.
        std::uint16_t sequence = 500;
        std::uint32_t timestamp = 80'000;
        int second = 10;
        for (const std::uint8_t digit : digits) {
            At(second++);
            for (int packet = 0; packet < 3; ++packet) {
                Add(UdpFrame(
                    bob_, alice_,
                    RtpPacket({.payloadType = 101, .sequenceNumber = sequence++, .timestamp = timestamp},
                              TelephoneEventPayload(digit, packet == 2))));
            }
            // 8000 ticks are one second of the 8000 Hz clock, in step with the second that At
            // moves on.
            timestamp += 8000;
        }
    }

    std::vector<std::string> Labels(const CallListSettings& settings) const {
        // The call starts at frame 0 with no merged frames, and the last argument returns each
        // address unchanged, so labels do not depend on any naming.
        const CBuiltCall call({0}, {}, settings,
                              [](std::string_view address) { return std::string(address); });
        std::vector<std::string> labels;
        for (const CallArrow& arrow : call.GetArrows()) {
            labels.push_back(arrow.label);
        }
        return labels;
    }

    void SetUpDtmfCall() {
        // Both sides map payload type 101 to telephone-event, the type that AddDigits sends.
        Sip(call_.Request("INVITE", AudioSdp(alice_, "0 101", {"101 telephone-event/8000"})));
        Sip(call_.Response("200 OK", "INVITE", AudioSdp(bob_, "0 101", {"101 telephone-event/8000"})), false);
        // The voice runs from Bob to Alice, the same way as the digits that follow it.
        AddVoice(bob_, alice_, 3);
        AddDigits({1, 2, 3});
    }
};

TEST_F(BuiltCall, DigitsCloseTogetherShareOneArrow) {
    SetUpDtmfCall();
    Load();
    const std::vector<std::string> merged = Labels({});
    ASSERT_EQ(merged.size(), 5U);
    EXPECT_EQ(merged[4], "RTP->DTMF 1 2 3");

    // Four arrows come before the digits. At most two digits to an arrow gives "1 2" and "3", six
    // arrows in all.
    const std::vector<std::string> pairs = Labels({.dtmfMergeDigits = 2});
    ASSERT_EQ(pairs.size(), 6U);
    EXPECT_EQ(pairs[4], "RTP->DTMF 1 2");
    EXPECT_EQ(pairs[5], "RTP->DTMF 3");

    // The digits are a second apart, which a merge time of 1000 no longer joins: four arrows and
    // three single digits make seven.
    const std::vector<std::string> apart = Labels({.dtmfMergeTime = 1000});
    EXPECT_EQ(apart.size(), 7U);
}

TEST_F(BuiltCall, StreamEndsFollowTheSettings) {
    AddCall(call_, 4);
    Load();
    const CBuiltCall both({0}, {}, {}, [](std::string_view address) { return std::string(address); });
    std::vector<bool> ends;
    for (const CallArrow& arrow : both.GetArrows()) {
        ends.push_back(arrow.endsStream);
    }
    // Three SIP messages and the stream's start come first, and only the last arrow ends the
    // stream. Without end arrows four remain.
    EXPECT_THAT(ends, ElementsAre(false, false, false, false, true));
    EXPECT_EQ(Labels({.groupShowEnd = false}).size(), 4U);
    ASSERT_EQ(both.GetStreams().size(), 1U);
    EXPECT_EQ(both.GetStreamPackets(both.GetStreams()[0].legId).size(), 4U);
}

TEST_F(BuiltCall, FramesSharedWithAMergedCallAreDrawnOnce) {
    AddCall(call_, 4);
    // The second INVITE has the Call-ID of the first, so its frame already belongs to the call
    // built from frame 0.
    const FrameNumber reinvite = Sip(call_.Request("INVITE", AudioSdp(alice_)));
    Sip(call_.Response("200 OK", "INVITE", AudioSdp(bob_)), false);
    Load();
    const auto same = [](std::string_view address) { return std::string(address); };
    const CBuiltCall alone({0}, {}, {}, same);
    const FrameItemKey merged[] = {{reinvite}};
    const CBuiltCall both({0}, merged, {}, same);

    std::vector<FrameNumber> aloneFrames;
    for (const CallArrow& arrow : alone.GetArrows()) {
        aloneFrames.push_back(arrow.key.frameNumber);
    }
    std::vector<FrameNumber> bothFrames;
    for (const CallArrow& arrow : both.GetArrows()) {
        bothFrames.push_back(arrow.key.frameNumber);
    }
    // Comparing whole lists of frame numbers catches a frame drawn twice as well as a changed
    // order.
    EXPECT_EQ(bothFrames, aloneFrames);
    ASSERT_EQ(both.GetStreams().size(), 1U);
    // The stream is also reached from both starting frames, yet its four packets must not count as
    // eight.
    EXPECT_EQ(both.GetStreamPackets(both.GetStreams()[0].legId).size(), 4U);
}

}  // namespace
}  // namespace tamsor::test

namespace tamsor::test {
namespace {

// A real T.38 call set up by SIP: its fax shows as sessions, and its runs as single arrows.
TEST(BuiltFaxCall, GivesTheSessionsAndOneArrowForEachRunOfASignal) {
    const auto path = RealCapture("fax/LtoZ_rtpFilter_fail_2.pcap");
    if (path.empty()) {
        GTEST_SKIP() << "TAMSOR_CAPTURES names no folder of captures";
    }
    CFrameDatabase& database = CFrameDatabase::Instance();
    database.CreateStore(100'000, 100'000, 100'000);
    ASSERT_EQ(database.ImportFile({&path, 1}), FileErrorCode::None);
    const FrameRange stored = GetStoredFrames();
    std::optional<FrameNumber> fax;
    // Stops at the first frame with T.38 information. A fetched item can be empty, so it is tested
    // before its layer is read.
    for (FrameNumber frame = stored.first; frame < stored.end && !fax; ++frame) {
        const FrameItem item = FetchFrameItem({frame});
        if (item && GetT38FaxInfo(*item.layer)) {
            fax = frame;
        }
    }
    ASSERT_TRUE(fax);
    // The starting point is a fax frame rather than the INVITE, so the call has to be found from
    // its media.
    const CBuiltCall call({*fax}, {}, CallListSettings{},
                          [](std::string_view address) { return std::string(address); });
    ASSERT_FALSE(call.GetFaxSessions().empty());
    EXPECT_NE(call.GetFaxSessions().front().title.find("  <=>  "), std::string::npos);
    EXPECT_FALSE(call.GetFaxSessions().front().metrics.empty());
    std::size_t runs = 0;
    for (const CallArrow& arrow : call.GetArrows()) {
        // Counts labels that end in a bracketed part after a space, the form that a run of a
        // repeated signal takes.
        runs += arrow.label.ends_with(")") && arrow.label.find(" (") != std::string::npos ? 1 : 0;
    }
    EXPECT_GT(runs, 0u) << "some signal repeats over several packets";
    EXPECT_LT(call.GetArrows().size(), 1063u) << "runs are condensed";
}

}  // namespace
}  // namespace tamsor::test
