// MGCP ties a call together loosely: commands name the call only sometimes and responses never, so the
// call id, the transactions of the call, the endpoint of its first CRCX and the moments just before that
// CRCX all count.
#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <set>

#include "engine/calls/builders/signalling_builder.h"
#include "engine/calls/builders/transaction_search.h"
#include "engine/layers/mgcp/mgcp_layer.h"

namespace tamsor {
namespace {

// How far from the start message a notification looks for the call of its endpoint, and how far before
// the first CRCX the call's notifications and their responses are taken in.
constexpr std::uint32_t kEndpointSeconds = 3;

const FrameSelection kMgcpFrames{LayerTypeId::Mgcp};

bool IsNotification(MgcpVerbId verb) {
    return verb == MgcpVerbId::Rqnt || verb == MgcpVerbId::Ntfy;
}

// Endpoint names are case-insensitive: gateways often write "aaln/1" for the call agent's "AALN/1".
struct EndpointLess {
    bool operator()(std::string_view left, std::string_view right) const {
        return std::ranges::lexicographical_compare(left, right, {}, ToLower, ToLower);
    }

    static char ToLower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
};

bool IsSameEndpoint(std::string_view left, std::string_view right) {
    return !EndpointLess()(left, right) && !EndpointLess()(right, left);
}

// A walk that visits only the MGCP frames of the ties that it is given.
FrameWalk MakeTiedWalk(FrameRange range) {
    return {range, FrameSelection(std::initializer_list<LayerTypeId>{}),
            CCallKeyIndex::Selection({LayerTypeId::Mgcp})};
}

// A notification without call id takes that of the nearest message of its endpoint that has one.
bool TakeEndpointCallId(CCallMessage& start, const std::string& endpoint) {
    const SearchWindow window(start, kEndpointSeconds);
    for (const auto& [range, step] :
         {std::pair(window.Before(), &FrameWalk::Previous), std::pair(window.After(), &FrameWalk::Next)}) {
        FrameWalk walk = MakeTiedWalk(range);
        walk.Tie(CallTie::Endpoint, endpoint);
        while (const std::optional<StoredFrame> frame = (walk.*step)()) {
            const CMgcpInfo* info = GetMgcpInfo(*frame->layer);
            if (info && IsSameEndpoint(info->GetEndpointId(), endpoint) && !info->GetCallId().empty()) {
                start.callId = info->GetCallId();
                return true;
            }
        }
    }
    return false;
}

class CMgcpBuilder final : public CSignallingBuilder {
public:
    explicit CMgcpBuilder(const BuildRequest& request)
        : CSignallingBuilder(request, {.signallingFrames = kMgcpFrames,
                                       .mergeProtocol = FilterProtocolId::Mgcp,
                                       .keyedFrames = {LayerTypeId::Mgcp}}) {
        ResolveStart();
    }

    // The notifications that the call agent and the endpoint exchanged just before the first CRCX, when
    // the walk did not know the endpoint yet, and their responses.
    void LookBack() {
        const std::optional<StoredFrame>& callStart = GetCallStart();
        if (!isResolved_ || !callStart) {
            return;
        }
        FrameWalk walk = MakeTiedWalk(
            SearchWindow(callStart->number, callStart->layer->GetTime(), kEndpointSeconds).Before());
        for (const std::string& endpoint : endpoints_) {
            walk.Tie(CallTie::Endpoint, endpoint);
        }
        for (const auto& [transaction, message] : transactions_) {
            walk.Tie(CallTie::Transaction, transaction);
        }
        while (const std::optional<StoredFrame> frame = walk.Next()) {
            const Handle<CCallMessage> message = frame->CreateMessage(CallMessageMode::Flow);
            const CMgcpInfo* info = GetMgcpInfo(*frame->layer);
            if (!message || !info || added_.contains(frame->number)) {
                continue;
            }
            if (IsNotification(info->GetVerb()) && endpoints_.contains(info->GetEndpointId())) {
                Add(message);
                transactions_.insert_or_assign(message->transaction, message);
                walk.Tie(CallTie::Transaction, message->transaction);
            } else if (info->GetVerb() == MgcpVerbId::Response &&
                       transactions_.contains(message->transaction)) {
                Add(message);
            }
        }
    }

private:
    // Until the start has a call id, only its transaction ties messages to it.
    FrameWalk CreateWalk() const override {
        if (isResolved_) {
            return CSignallingBuilder::CreateWalk();
        }
        FrameWalk walk = MakeTiedWalk(GetRequest().GetSearchWindow().Around());
        walk.Tie(CallTie::UnnamedTransaction, GetRequest().start->transaction);
        return walk;
    }

    // The transaction belongs to the call, and so do its later messages.
    void TrackTransaction(const Handle<CCallMessage>& message) {
        transactions_.insert_or_assign(message->transaction, message);
        Tie(CallTie::UnnamedTransaction, message->transaction);
    }

    void ResolveStart() {
        CCallMessage& start = *GetRequest().start;
        if (!GetEffectiveCallId(start).empty()) {
            isResolved_ = true;
        } else if (start.isMgcpResponse) {
            isResolved_ = TakeEarlierCallId(start, GetRequest().window);
        } else if (const CMgcpInfo* info = GetMgcpInfo(*GetRequest().frame.layer);
                   info && IsNotification(info->GetVerb())) {
            isResolved_ = TakeEndpointCallId(start, info->GetEndpointId());
        }
        if (!isResolved_) {
            // Then the call is the start's transaction: its command, its response and their media.
            transactions_.insert_or_assign(start.transaction, GetRequest().start);
        }
    }

    void OnSignalling(const StoredFrame& frame, const Handle<CCallMessage>& message) override {
        const CMgcpInfo* info = GetMgcpInfo(*frame.layer);
        if (!info) {
            return;
        }
        const MgcpVerbId verb = info->GetVerb();
        const bool isTracked = endpoints_.contains(info->GetEndpointId());
        if (isTrackingEndpoint_ && IsNotification(verb)) {
            if (isTracked) {
                Add(message);
                TrackTransaction(message);
            }
            return;
        }
        if (isTrackingEndpoint_ && (verb == MgcpVerbId::Crcx || verb == MgcpVerbId::Mdcx) && isTracked &&
            isResolved_ && !message->callId.empty() && !message->IsSameCall(GetReference())) {
            // Another call uses the endpoint now.
            isTrackingEndpoint_ = false;
        }
        if (isResolved_ && message->IsSameCall(GetReference())) {
            TrackTransaction(message);
            const bool wasPending = !GetCallStart();
            Join(frame, message);
            added_.insert(message->frameNumber);
            if (wasPending && GetCallStart()) {
                OnCallStart(frame, *info, *message);
            }
            CopyMedia(*message);
        } else if (message->callId.empty() && transactions_.contains(message->transaction)) {
            Add(message);
            AnnounceMedia(*message);
            CopyMedia(*message);
            SetReference(message);
        } else if (isResolved_) {
            Reject(*message);
        }
    }

    void OnCallStart(const StoredFrame& frame, const CMgcpInfo& info, const CCallMessage& message) {
        isTrackingEndpoint_ = true;
        endpoints_.insert(info.GetEndpointId());
        Tie(CallTie::Endpoint, info.GetEndpointId());
        if (message.mediaEndpoints.empty()) {
            copyTarget_ = frame.layer;
        }
    }

    // The first media that the call announces after a CRCX that announced none is lent to that CRCX, so
    // that the merge rules find it there.
    void CopyMedia(const CCallMessage& message) {
        if (copyTarget_ && !mediaLoan_ && !message.mediaEndpoints.empty()) {
            mediaLoan_ = std::make_unique<CMgcpMediaLoan>(copyTarget_, message.mediaEndpoints.front());
        }
    }

    void Add(const Handle<CCallMessage>& message) {
        Adopt(message);
        added_.insert(message->frameNumber);
    }

    bool isResolved_ = false;
    bool isTrackingEndpoint_ = false;
    std::map<std::string, Handle<CCallMessage>> transactions_;
    std::set<std::string, EndpointLess> endpoints_;
    std::set<FrameNumber> added_;
    LayerHandle copyTarget_;
    std::unique_ptr<CMgcpMediaLoan> mediaLoan_;
};

}  // namespace

void BuildMgcp(const BuildRequest& request) {
    // The builder ends the loan of media, after the merge search has seen it.
    CMgcpBuilder builder(request);
    builder.Walk();
    builder.LookBack();
    builder.Close();
}

}  // namespace tamsor
