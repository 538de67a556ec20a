// The call key index reads the frames handed to it on a thread of its own: a question asked at once
// still finds every frame handed over before it, a cut applies in its place among them, a clear forgets
// what was handed over and not yet read, clears follow each other without waiting, and what is read is
// let go without a question.
#include "engine/capture/call_key_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <thread>

#include "engine/layers/decoding/decode_engine.h"
#include "tests/support/packets/network_packets.h"
#include "tests/support/packets/rtp_packets.h"
#include "tests/support/packets/sip_messages.h"

namespace tamsor {
namespace {

const test::Host kAlice("10.0.0.1", 5060);
const test::Host kBob("10.0.0.2", 5060);

LayerHandle Sip(const std::string& callId) {
    const test::SipDialog dialog{.callId = callId};
    std::vector<Handle<CLayer>> layers = CDecodeEngine::Instance().DecodeFrame(
        std::make_unique<CEthFrame>(test::UdpFrame(kAlice, kBob, dialog.Request("INFO"))));
    return layers.front();
}

// Frame by frame, the call identifiers of the frames handed over.
std::vector<LayerHandle> Frames(const std::vector<std::string>& callIds) {
    std::vector<LayerHandle> frames;
    for (const std::string& callId : callIds) {
        frames.push_back(Sip(callId));
    }
    return frames;
}

CCallKeyIndex::Selection Call(const std::string& callId) {
    CCallKeyIndex::Selection selection({LayerTypeId::Sip});
    selection.AddCallId(callId);
    return selection;
}

// FNV-1a of the text with ASCII letters folded: the published 64-bit vectors of "a" and "foobar". Bytes
// beyond ASCII stay as they are in whatever locale the program runs, a Turkish one's "I" included.
TEST(CallKeyIndex, HashesTiesWithOnlyAsciiLettersFolded) {
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    for (const char* locale : {"C", "tr_TR.ISO-8859-9", "de_DE.ISO-8859-1"}) {
        if (!std::setlocale(LC_CTYPE, locale)) {
            continue;
        }
        EXPECT_EQ(CCallKeyIndex::HashTie("A"), 0xAF63DC4C8601EC8CU) << locale;
        EXPECT_EQ(CCallKeyIndex::HashTie("FooBAR"), 0x85944171F73967E8U) << locale;
        EXPECT_EQ(CCallKeyIndex::HashTie("I"), CCallKeyIndex::HashTie("i")) << locale;
        EXPECT_NE(CCallKeyIndex::HashTie("\xC4"), CCallKeyIndex::HashTie("\xE4")) << locale;
    }
    std::setlocale(LC_CTYPE, before.c_str());
}

TEST(CallKeyIndex, AnswersFromEveryFrameHandedOverBeforeTheQuestion) {
    CCallKeyIndex index;
    const FrameRange all{0, 0xFFFF};
    // Fewer frames than the index's thread waits for, so only the question sets it going.
    index.Add(Frames({"a@example.com", "b@example.com", "a@example.com"}));
    EXPECT_EQ(index.FindFirst(all, Call("a@example.com")), 0U);
    EXPECT_EQ(index.FindLast(all, Call("a@example.com")), 2U);
    EXPECT_EQ(index.FindFirst({1, 2}, Call("a@example.com")), kNoFrame);

    // Frames beyond a cut, then the cut: the frames before it are gone, the later ones are found.
    std::vector<std::string> many(CCallKeyIndex::kFramesRead + 10, "c@example.com");
    many.back() = "a@example.com";
    index.Add(Frames(many));
    index.DropBefore(2);
    EXPECT_EQ(index.FindFirst(all, Call("a@example.com")), 2U);
    EXPECT_EQ(index.FindLast(all, Call("a@example.com")), 2U + many.size());
    EXPECT_EQ(index.FindFirst(all, Call("b@example.com")), kNoFrame);
    EXPECT_EQ(index.FindFirst(all, Call("c@example.com")), 3U);

    // What was handed over and not asked about is forgotten by a clear, and numbering starts again.
    index.Add(Frames({"d@example.com", "b@example.com"}));
    index.Clear();
    index.Add(Frames({"b@example.com"}));
    EXPECT_EQ(index.FindFirst(all, Call("b@example.com")), 0U);
    EXPECT_EQ(index.FindLast(all, Call("b@example.com")), 0U);
    EXPECT_EQ(index.FindFirst(all, Call("d@example.com")), kNoFrame);
    EXPECT_EQ(index.FindFirst(all, Call("a@example.com")), kNoFrame);
}

// The index's thread asks for a hand-over's layers ahead of reading them: in a long run of calls
// that interleave, and in runs shorter than it asks ahead, every call is found at its own frames.
TEST(CallKeyIndex, FindsEachCallAtItsOwnFramesInRunsLongAndShort) {
    constexpr int kCalls = 23;
    const auto callOf = [](std::size_t number) { return "call-" + std::to_string(number * 7 % kCalls); };
    CCallKeyIndex index;
    std::vector<std::string> given;
    for (const std::size_t run :
         {CCallKeyIndex::kFramesRead + 37, std::size_t{1}, std::size_t{3}, std::size_t{17}}) {
        std::vector<std::string> callIds;
        for (std::size_t i = 0; i < run; ++i) {
            callIds.push_back(callOf(given.size() + i));
        }
        index.Add(Frames(callIds));
        given.insert(given.end(), callIds.begin(), callIds.end());
        for (int call = 0; call < kCalls; ++call) {
            const std::string callId = "call-" + std::to_string(call);
            const auto first = std::ranges::find(given, callId);
            const auto last = std::ranges::find(given.rbegin(), given.rend(), callId);
            const FrameRange all{0, static_cast<FrameNumber>(given.size())};
            ASSERT_EQ(index.FindFirst(all, Call(callId)), first - given.begin()) << callId << " " << run;
            ASSERT_EQ(index.FindLast(all, Call(callId)), given.rend() - last - 1) << callId << " " << run;
        }
    }
}

CCallKeyIndex::Selection Ports(std::initializer_list<std::uint16_t> ports) {
    CCallKeyIndex::Selection selection({LayerTypeId::Sip});
    for (const std::uint16_t port : ports) {
        selection.AddAnnouncedPort(port);
    }
    return selection;
}

// Ports at both ends of the range and either side of a boundary of neighbouring ports are found at the
// frames that announced them, and a port that nothing announced, near one that was or far from any,
// at none.
TEST(CallKeyIndex, FindsTheFramesThatAnnouncedEachPort) {
    const std::vector<std::uint16_t> announced = {1, 255, 256, 20000, 65535, 255, 20002, 20000};
    std::vector<LayerHandle> frames;
    for (std::size_t number = 0; number < announced.size(); ++number) {
        const test::SipDialog dialog{.callId = "call-" + std::to_string(number)};
        const std::string sdp = test::AudioSdp(test::Host("10.0.0.9", announced[number]));
        frames.push_back(CDecodeEngine::Instance()
                             .DecodeFrame(std::make_unique<CEthFrame>(
                                 test::UdpFrame(kAlice, kBob, dialog.Request("INVITE", sdp))))
                             .front());
    }
    CCallKeyIndex index;
    index.Add(frames);
    const FrameRange all{0, static_cast<FrameNumber>(announced.size())};
    for (const std::uint16_t port : {1, 255, 256, 20000, 20002, 65535}) {
        const auto first = std::ranges::find(announced, port) - announced.begin();
        const auto last =
            announced.rend() - std::ranges::find(announced.rbegin(), announced.rend(), port) - 1;
        EXPECT_EQ(index.FindFirst(all, Ports({port})), static_cast<FrameNumber>(first)) << port;
        EXPECT_EQ(index.FindLast(all, Ports({port})), static_cast<FrameNumber>(last)) << port;
    }
    for (const std::uint16_t port : {0, 2, 257, 20001, 40000, 65534}) {
        EXPECT_EQ(index.FindFirst(all, Ports({port})), kNoFrame) << port;
    }
    EXPECT_EQ(index.FindFirst(all, Ports({40000, 65535, 20002})), 4U);
    EXPECT_EQ(index.FindLast(all, Ports({40000, 1, 256})), 2U);
}

// Each clear hands what it took to the index's worker, while the one before may still be freeing its
// own; every capture answers with its frames alone.
TEST(CallKeyIndex, ClearsOneAfterAnotherWhileEarlierOnesAreStillFreed) {
    const std::vector<LayerHandle> first =
        Frames(std::vector<std::string>(CCallKeyIndex::kFramesRead, "a@x"));
    const std::vector<LayerHandle> second = Frames({"b@x", "a@x"});
    constexpr int kClears = 8;
    {
        CCallKeyIndex index;
        for (int clear = 0; clear < kClears; ++clear) {
            index.Add(clear % 2 == 0 ? first : second);
            const FrameNumber expected = clear % 2 == 0 ? 0 : 1;
            EXPECT_EQ(index.FindFirst({0, 0xFFFF}, Call("a@x")), expected) << "capture " << clear;
            index.Clear();
        }
        EXPECT_EQ(index.FindFirst({0, 0xFFFF}, Call("a@x")), kNoFrame);
    }
    // The index is gone, and with it every layer it held.
    EXPECT_EQ(first.front()->GetRefCount(), 1);
    EXPECT_EQ(second.back()->GetRefCount(), 1);
}

TEST(CallKeyIndex, LetsGoOfTheLayersItReadAmongMediaThatNobodyAsksAbout) {
    CCallKeyIndex index;
    const LayerHandle invite = Sip("a@example.com");
    // A layer held by the index would hold its region of the frame heap, so media, which carries no
    // key, still sets the reader going.
    std::vector<LayerHandle> frames{invite};
    const LayerHandle media = CDecodeEngine::Instance().DecodeFrame(std::make_unique<CEthFrame>(
        test::UdpFrame({"10.0.0.3", 20000}, {"10.0.0.4", 20002}, test::RtpPacket())))[0];
    frames.resize(CCallKeyIndex::kFramesRead, media);
    index.Add(frames);
    frames.clear();
    // Bounded only so that a fault fails instead of hanging.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (invite->GetRefCount() != 1 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(invite->GetRefCount(), 1);
    EXPECT_EQ(index.FindFirst({0, 0xFFFF}, Call("a@example.com")), 0U);
}

}  // namespace
}  // namespace tamsor
