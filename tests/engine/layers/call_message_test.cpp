// A call identifier taken from another message is a value of its own: whatever happens to either message
// afterwards leaves the other's as it was, though the packets of a stream share one text.
#include "engine/layers/call_message.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace tamsor {
namespace {

TEST(CallMessage, AdoptedCallIdentifierOutlivesChangesToWhereItCameFrom) {
    CCallMessage reference(CallMessageKind::Megaco, "Add", "5");
    reference.transaction = "11";

    // A reply to a request whose context was still to be chosen takes the reference's context.
    CCallMessage reply(CallMessageKind::Megaco, "Reply", kUnchosenCallId);
    reply.transaction = "11";
    ASSERT_TRUE(reply.IsSameCall(reference));
    EXPECT_TRUE(reply.startsCall);
    EXPECT_EQ(reply.callId, "5");

    CCallMessage copy = reply;
    reference.callId = "6";
    reply.SetText(CallText::CallId, "7");
    EXPECT_EQ(copy.callId, "5");
    EXPECT_EQ(reply.callId, "7");
    EXPECT_EQ(reference.callId, "6");

    // The same text held apart is the same identifier; no text is no call.
    CCallMessage again(CallMessageKind::Megaco, "Modify", "5");
    EXPECT_TRUE(again.IsSameCall(copy));
    CCallMessage anonymous(CallMessageKind::Sip, "OPTIONS");
    CCallMessage other(CallMessageKind::Sip, "OPTIONS");
    EXPECT_TRUE(anonymous.callId.empty());
    EXPECT_FALSE(anonymous.IsSameCall(other));
}

// A party or a transaction takes no room while empty; a copy of a message still has texts of its own, and a
// text given to itself, or emptied, is as it was given.
TEST(CallMessage, PartiesAndTransactionAreTextsOfTheirOwnInEveryCopy) {
    CCallMessage invite(CallMessageKind::Sip, "INVITE", "a@b");
    invite.SetText(CallText::CallingParty, "sip:alice@example.com");
    invite.transaction = "z9hG4bK-1";
    EXPECT_TRUE(invite.calledParty.empty());
    EXPECT_EQ(invite.calledParty.str(), "");

    CCallMessage copy = invite;
    invite.callingParty = "sip:bob@example.com";
    invite.transaction = "";
    EXPECT_EQ(copy.callingParty, "sip:alice@example.com");
    EXPECT_EQ(copy.transaction, "z9hG4bK-1");
    EXPECT_TRUE(invite.transaction.empty());
    EXPECT_EQ(invite.callingParty, "sip:bob@example.com");

    const MessageText& same = copy.transaction;
    copy.transaction = same;
    EXPECT_EQ(copy.transaction, "z9hG4bK-1");
    copy = invite;
    EXPECT_EQ(copy.callingParty, "sip:bob@example.com");
    EXPECT_TRUE(copy.transaction.empty());
}

// A stream's packets take their call's shared text, and a message may later take an own one again: each
// way, the identifier is the last text given, and the one it came from stays as it was.
TEST(CallMessage, CallIdentifierTakenFromAnotherIsItsTextWhicheverWayEitherHoldsIt) {
    const struct {
        bool targetShared;
        bool sourceShared;
    } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto& test : cases) {
        const auto make = [](bool shared, std::string_view text) {
            return shared ? CallIdText::MakeShared(text) : CallIdText(text);
        };
        CallIdText target = make(test.targetShared, "a-call-identifier-longer-than-small@host");
        const CallIdText source = make(test.sourceShared, "9");
        target = source;
        EXPECT_EQ(target, "9") << test.targetShared << test.sourceShared;
        EXPECT_EQ(target.size(), 1U);
        EXPECT_EQ(source, "9");
        target = "x";
        EXPECT_EQ(source, "9");
        EXPECT_EQ(target.str(), "x");
    }
}

// Messages let go on another thread than the one that made them, round after round, as a flow built on one
// thread and dropped on another: the thread that lets them go keeps a few thousand blocks for its next
// messages, not every block it was ever given.
TEST(CallMessage, BlocksLetGoOnAnotherThreadAreNotKeptWithoutBound) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers keep no block, and hold freed memory back for a while themselves";
#endif
    constexpr std::size_t kMessages = 20'000;
    constexpr int kRounds = 12;
    const auto residentBytes = [] {
        std::ifstream statm("/proc/self/statm");
        std::int64_t size = 0;
        std::int64_t resident = 0;
        statm >> size >> resident;
        return resident * sysconf(_SC_PAGESIZE);
    };
    std::int64_t afterTwo = 0;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::unique_ptr<CCallMessage>> made(kMessages);
        std::thread([&] {
            for (std::unique_ptr<CCallMessage>& message : made) {
                message = std::make_unique<CCallMessage>(CallMessageKind::Rtp);
            }
        }).join();
        made.clear();
        if (round == 1) {
            afterTwo = residentBytes();
        }
    }
    // Every block kept would be ten rounds of 20,000 messages more, over 60 MiB.
    EXPECT_LT(residentBytes() - afterTwo, std::int64_t{16} << 20);
}

}  // namespace
}  // namespace tamsor
