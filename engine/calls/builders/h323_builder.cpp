// H.323 calls: H.225 call signalling, RAS and H.245 of one call identifier, the RAS replies that answer the
// call's requests, the T.38 packets of its fax ports and the media its channels announce. Nothing ends an
// H.323 call early: everything of its identifier inside the window belongs to it.

#include <set>

#include "engine/calls/builders/signalling_builder.h"
#include "engine/calls/builders/transaction_search.h"

namespace tamsor {
namespace {

enum class CallIdSource {
    Own,          // the start message names its call, or an earlier request of its transaction did
    Transaction,  // only the transaction ties messages to the start
    StartAlone,   // neither: the flow is the start message
};

CallIdSource ResolveCallId(const BuildRequest& request) {
    CCallMessage& start = *request.start;
    if (!GetEffectiveCallId(start).empty()) {
        return CallIdSource::Own;
    }
    if (start.transaction.empty()) {
        return CallIdSource::StartAlone;
    }
    // A RAS confirm or reject names no call; its request, which shares its sequence number, does.
    return TakeEarlierCallId(start, request.window) ? CallIdSource::Own : CallIdSource::Transaction;
}

// The RAS messages of the start's transaction, and nothing else.
void WalkTransaction(const BuildRequest& request) {
    const std::string transaction = request.start->transaction;
    CCallKeyIndex::Selection calls({LayerTypeId::H225Ras});
    calls.AddTie(CallTie::Transaction, transaction);
    FrameWalk walk(request.GetSearchWindow().Around(), FrameSelection(std::initializer_list<LayerTypeId>{}),
                   std::move(calls));
    while (const std::optional<StoredFrame> frame = walk.Next()) {
        const Handle<CCallMessage> message = frame->CreateMessage(CallMessageMode::Flow);
        if (message && message->transaction == transaction) {
            request.flow.AddEntry(message);
        }
    }
}

class CH323Builder final : public CSignallingBuilder {
public:
    explicit CH323Builder(const BuildRequest& request)
        : CSignallingBuilder(request, {.signallingFrames = {LayerTypeId::H225, LayerTypeId::H245,
                                                            LayerTypeId::H225Ras, LayerTypeId::T38},
                                       .mergeProtocol = FilterProtocolId::H323,
                                       .mode = CallMessageMode::Detailed,
                                       .carriesFax = true,
                                       // H.245 names codecs, not payload types.
                                       .namesPayloads = false,
                                       .keyedFrames = {LayerTypeId::H225, LayerTypeId::H245,
                                                       LayerTypeId::H225Ras, LayerTypeId::T38}}) {}

private:
    void OnSignalling(const StoredFrame& frame, const Handle<CCallMessage>& message) override {
        if (frame.layer->GetTypeId() != LayerTypeId::H225Ras) {
            CSignallingBuilder::OnSignalling(frame, message);
            return;
        }
        if (message->IsSameCall(GetReference())) {
            rasTransactions_.insert(message->transaction);
            Tie(CallTie::UnnamedTransaction, message->transaction);
            Join(frame, message);
        } else if (GetEffectiveCallId(*message).empty() && rasTransactions_.contains(message->transaction)) {
            // A reply to one of the call's requests.
            Adopt(message);
            SetReference(message);
        }
    }

    std::set<std::string> rasTransactions_;
};

}  // namespace

void BuildH323(const BuildRequest& request) {
    switch (ResolveCallId(request)) {
    case CallIdSource::StartAlone:
        request.flow.AddEntry(request.start);
        return;
    case CallIdSource::Transaction:
        WalkTransaction(request);
        return;
    case CallIdSource::Own: {
        CH323Builder builder(request);
        builder.Walk();
        builder.Close();
        return;
    }
    }
}

}  // namespace tamsor
