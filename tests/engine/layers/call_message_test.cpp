// A call identifier taken from another message is a value of its own: whatever happens to either message
// afterwards leaves the other's as it was, though the packets of a stream share one text.
#include "engine/layers/call_message.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tamsor
