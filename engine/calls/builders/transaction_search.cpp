#include "engine/calls/builders/transaction_search.h"

#include <algorithm>

#include "engine/calls/builders/call_builders.h"

namespace tamsor {
namespace {

struct TransactionFrames {
    CallMessageKind kind;
    LayerTypeId type;  // the only frames of the kind whose messages have a transaction
};

constexpr TransactionFrames kTransactionFrames[] = {
    {CallMessageKind::Mgcp, LayerTypeId::Mgcp},
    {CallMessageKind::Megaco, LayerTypeId::Megaco},
    {CallMessageKind::H323, LayerTypeId::H225Ras},
};

// The frames of the message's transaction, looked up by it where the call keys have them.
FrameWalk WalkTransaction(const CCallMessage& message, FrameRange range) {
    const auto* row = std::ranges::find(kTransactionFrames, message.kind, &TransactionFrames::kind);
    if (row == std::end(kTransactionFrames)) {
        return {range, SelectFramesOfKind(message.kind)};
    }
    CCallKeyIndex::Selection calls({row->type});
    calls.AddTie(CallTie::Transaction, message.transaction);
    return {range, FrameSelection(std::initializer_list<LayerTypeId>{}), std::move(calls)};
}

bool TakeCallId(CCallMessage& message, FrameRange range, FrameWalk::Step step) {
    FrameWalk walk = WalkTransaction(message, range);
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
