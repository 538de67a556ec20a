// A MEGACO call is a context of the gateway. A request names a new context "$" until the reply gives its
// number, so what the reference message cannot tie in one pass waits for a second look at the
// transactions that the call turned out to own.
#include <map>
#include <vector>

#include "engine/calls/builders/signalling_builder.h"
#include "engine/calls/builders/transaction_search.h"

namespace tamsor {
namespace {

class CMegacoBuilder final : public CSignallingBuilder {
public:
    explicit CMegacoBuilder(const BuildRequest& request)
        : CSignallingBuilder(request, {.signallingFrames = {LayerTypeId::Megaco},
                                       .mergeProtocol = FilterProtocolId::Megaco}) {}

    // Messages without a context of their own join when their transaction turned out to be the call's.
    void LookAgain() {
        for (const Handle<CCallMessage>& message : deferred_) {
            const auto recorded = transactions_.find(message->transaction);
            if (recorded == transactions_.end()) {
                Reject(*message);
                continue;
            }
            message->callId = GetEffectiveCallId(*recorded->second);
            GetRequest().flow.AddEntry(message);
            AnnounceMedia(*message);
        }
        deferred_.clear();
    }

private:
    void OnSignalling(const StoredFrame& frame, const Handle<CCallMessage>& message) override {
        if (message->IsSameCall(GetReference())) {
            transactions_.insert_or_assign(message->transaction, message);
            Join(frame, message);
        } else if (const std::string& callId = GetEffectiveCallId(*message);
                   !callId.empty() && callId != message->transaction) {
            Reject(*message);
        } else {
            // In frame order, the order of the walk.
            deferred_.push_back(message);
        }
    }

    std::map<std::string, Handle<CCallMessage>> transactions_;
    std::vector<Handle<CCallMessage>> deferred_;
};

}  // namespace

void BuildMegaco(const BuildRequest& request) {
    if (!ResolveTransactionCallId(*request.start, request.window)) {
        request.flow.AddEntry(request.start);
        return;
    }
    CMegacoBuilder builder(request);
    builder.Walk();
    builder.LookAgain();
    builder.Close();
}

}  // namespace tamsor
