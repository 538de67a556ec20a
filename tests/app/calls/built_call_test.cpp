#include "app/calls/window/built_call.h"

#include <gmock/gmock.h>

#include "tests/app/calls/call_window_fixture.h"

namespace tamsor::test {
namespace {

using testing::ElementsAre;

class BuiltCall : public CallWindowFixture {
protected:
    // Three packets of each digit, with the digit's own RTP timestamp; digits a second apart.
    void AddDigits(std::initializer_list<std::uint8_t> digits) {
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
            timestamp += 8000;
        }
    }

    std::vector<std::string> Labels(const CallListSettings& settings) const {
        const CBuiltCall call({0}, {}, settings,
                              [](std::string_view address) { return std::string(address); });
        std::vector<std::string> labels;
        for (const CallArrow& arrow : call.GetArrows()) {
            labels.push_back(arrow.label);
        }
        return labels;
    }

    void SetUpDtmfCall() {
        Sip(call_.Request("INVITE", AudioSdp(alice_, "0 101", {"101 telephone-event/8000"})));
        Sip(call_.Response("200 OK", "INVITE", AudioSdp(bob_, "0 101", {"101 telephone-event/8000"})), false);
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

    const std::vector<std::string> pairs = Labels({.dtmfMergeDigits = 2});
    ASSERT_EQ(pairs.size(), 6U);
    EXPECT_EQ(pairs[4], "RTP->DTMF 1 2");
    EXPECT_EQ(pairs[5], "RTP->DTMF 3");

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
    EXPECT_THAT(ends, ElementsAre(false, false, false, false, true));
    EXPECT_EQ(Labels({.groupShowEnd = false}).size(), 4U);
    ASSERT_EQ(both.GetStreams().size(), 1U);
    EXPECT_EQ(both.GetStreamPackets(both.GetStreams()[0].legId).size(), 4U);
}

}  // namespace
}  // namespace tamsor::test
