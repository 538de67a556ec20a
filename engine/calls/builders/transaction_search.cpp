#include "engine/calls/builders/transaction_search.h"

#include "engine/calls/builders/call_builders.h"

namespace tamsor {
namespace {

bool TakeCallId(CCallMessage& message, FrameRange range, FrameWalk::Step step) {
    FrameWalk walk(range, SelectFramesOfKind(message.kind));
    while (const std::optional<StoredFrame> frame = (walk.*step)()) {
        const Handle<CCallMessage> other = frame->CreateMessage(CallMessageMode::Flow);
        if (other && other->kind == message.kind && other->transaction == message.transaction &&
            HasOwnCallId(*other)) {
            message.callId = other->callId;
            return true;
        }
    }
    return false;
}

}  // namespace

bool TakeEarlierCallId(CCallMessage& message, std::uint32_t window) {
    return TakeCallId(message, SearchWindow(message, window).Before(), &FrameWalk::Previous);
}

bool ResolveTransactionCallId(CCallMessage& message, std::uint32_t window) {
    if (HasOwnCallId(message) || TakeEarlierCallId(message, window)) {
        return true;
    }
    return message.kind != CallMessageKind::Mgcp &&
           TakeCallId(message, SearchWindow(message, window).After(), &FrameWalk::Next);
}

}  // namespace tamsor
