// A MEGACO call is a context of the gateway. A request names a new context "$" until the reply gives its
// number, so what the reference message cannot tie in one pass waits for a second look at the
// transactions that the call turned out to own.
#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "engine/calls/builders/signalling_builder.h"
#include "engine/calls/builders/transaction_search.h"

namespace tamsor {
namespace {

const FrameSelection kNoFrames(std::initializer_list<LayerTypeId>{});

// A message that the walk does not tie to the reference waits when it has no context of its own.
bool WaitsForTransaction(const CCallMessage& message) {
    const std::string& callId = GetEffectiveCallId(message);
    return callId.empty() || callId == message.transaction;
}

class CMegacoBuilder final : public CSignallingBuilder {
public:
    explicit CMegacoBuilder(const BuildRequest& request)
        : CSignallingBuilder(request, {.signallingFrames = {LayerTypeId::Megaco},
                                       .mergeProtocol = FilterProtocolId::Megaco,
                                       .keyedFrames = {LayerTypeId::Megaco}}) {}

    // A keyed walk visits the frames of the context, of the transactions that the reference has had and
    // of the call's media ports. The messages that waited in a full walk are also those of the call's
    // other transactions, which join now, and those that announce the call's ports, which take them away
    // again; in frame order among the others.
    void FindPassedOver() {
        if (!IsWalkKeyed()) {
            return;
        }
        std::map<FrameNumber, Handle<CCallMessage>> passed;
        CCallKeyIndex::Selection tied({LayerTypeId::Megaco});
        for (const auto& [transaction, message] : transactions_) {
            tied.AddTie(CallTie::UnnamedTransaction, transaction);
        }
        Collect(tied, passed);
        CCallKeyIndex::Selection announcing({LayerTypeId::Megaco});
        std::ranges::for_each(GetFollowedPorts(),
                              [&](std::uint16_t port) { announcing.AddAnnouncedPort(port); });
        const auto announce = [&](const Handle<CCallMessage>& message) {
            for (const MediaEndpoint& endpoint : message->mediaEndpoints) {
                announcing.AddAnnouncedPort(endpoint.port);
            }
        };
        std::ranges::for_each(deferred_, announce);
        for (const auto& [frame, message] : passed) {
            announce(message);
        }
        Collect(announcing, passed);

        std::vector<Handle<CCallMessage>> inOrder;  // The map holds them by frame number.
        inOrder.reserve(passed.size());
        for (auto& [frame, message] : passed) {
            inOrder.push_back(std::move(message));
        }
        std::vector<Handle<CCallMessage>> waiting;
        std::merge(deferred_.begin(), deferred_.end(), inOrder.begin(), inOrder.end(),
                   std::back_inserter(waiting),
                   [](const Handle<CCallMessage>& a, const Handle<CCallMessage>& b) {
                       return a->frameNumber < b->frameNumber;
                   });
        deferred_ = std::move(waiting);
    }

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
    // The context, and whatever message of the reference's transaction names a new context.
    FrameWalk CreateWalk() const override {
        const CCallMessage& start = *GetRequest().start;
        if (!IsKeyedCallId(start.callId)) {
            return CSignallingBuilder::CreateWalk();
        }
        CCallKeyIndex::Selection calls({LayerTypeId::Megaco});
        calls.AddCallId(start.callId);
        calls.AddTie(CallTie::UnnamedTransaction, start.transaction);
        return {GetRequest().GetSearchWindow().Around(), kNoFrames, std::move(calls)};
    }

    void OnSignalling(const StoredFrame& frame, const Handle<CCallMessage>& message) override {
        visited_.insert(frame.number);
        if (message->IsSameCall(GetReference())) {
            transactions_.insert_or_assign(message->transaction, message);
            Tie(CallTie::UnnamedTransaction, message->transaction);
            Join(frame, message);
        } else if (!WaitsForTransaction(*message)) {
            Reject(*message);
        } else {
            // In frame order, the order of the walk.
            deferred_.push_back(message);
        }
    }

    // The waiting messages of the frames that the walk did not visit. There a message was never of
    // the reference's call: the walk visits every frame of the context and of the reference's
    // transaction.
    void Collect(const CCallKeyIndex::Selection& selection,
                 std::map<FrameNumber, Handle<CCallMessage>>& passed) {
        FrameWalk walk(GetRequest().GetSearchWindow().Around(), kNoFrames, selection);
        while (const std::optional<StoredFrame> frame = walk.Next()) {
            if (visited_.contains(frame->number) || passed.contains(frame->number)) {
                continue;
            }
            if (Handle<CCallMessage> message = frame->CreateMessage(GetProtocol().mode);
                message && WaitsForTransaction(*message)) {
                passed.emplace(frame->number, std::move(message));
            }
        }
    }

    std::map<std::string, Handle<CCallMessage>> transactions_;
    std::vector<Handle<CCallMessage>> deferred_;
    std::set<FrameNumber> visited_;
};

}  // namespace

void BuildMegaco(const BuildRequest& request) {
    if (!ResolveTransactionCallId(*request.start, request.window)) {
        request.flow.AddEntry(request.start);
        return;
    }
    CMegacoBuilder builder(request);
    builder.Walk();
    builder.FindPassedOver();
    builder.LookAgain();
    builder.Close();
}

}  // namespace tamsor
