#include "engine/calls/builders/signalling_builder.h"

#include <algorithm>
#include <utility>

#include "engine/calls/flow/call_leg_counter.h"
#include "engine/layers/media/rtp_layer.h"

namespace tamsor {

// The keyed walk also visits the frames of other calls that announce a port of the call's media, which
// takes it away (Follow); any other frame of another call would only be rejected.
CSignallingBuilder::CSignallingBuilder(const BuildRequest& request, const Protocol& protocol)
    : request_(request), protocol_(protocol), reference_(request.start) {}

FrameWalk CSignallingBuilder::CreateWalk() const {
    return MakeCallWalk(request_.GetSearchWindow().Around(), protocol_.signallingFrames,
                        protocol_.keyedFrames, *request_.start);
}

void CSignallingBuilder::Walk() {
    walk_ = CreateWalk();
    if (protocol_.carriesFax) {
        // Like an announcement of media, the fax session uses up two leg ids.
        faxLegId_ = CallLegCounter::Advance();
        CallLegCounter::Advance();
    }
    while (true) {
        // Nearly every frame is RTP, and the walk hands on the packets of its streams in runs. Anything
        // else may change what the walk selects, so it goes back to the walk with the rest of the run.
        const FrameWalk::Run run = walk_->TakeRun();
        for (std::size_t at = 0; at != run.size(); ++at) {
            if (const CLayer* layer = run.GetLayer(at)) {
                if (const CRtpLayer* rtp = AsRtpLayer(*layer)) {
                    OnRtp(run.GetNumber(at), *rtp);
                } else {
                    walk_->GiveBack(run.size() - at);
                    break;
                }
            }
        }
        const StoredFrame* frame = walk_->Advance();
        if (!frame) {
            break;
        }
        if (const CRtpLayer* rtp = AsRtpLayer(*frame->layer)) {
            OnRtp(frame->number, *rtp);
            continue;
        }
        const std::optional<MediaPacket> media = GetMediaPacket(*frame->layer);
        if (!media) {
            if (const Handle<CCallMessage> message = frame->CreateMessage(protocol_.mode)) {
                // The builder may change any message here, the reference's call identifier too.
                adoptedFor_ = nullptr;
                OnSignalling(*frame, message);
            }
        } else if (mediaLegs_.FindPlace(media->endpoint) ||
                   (mediaLegs_.FindPlace(media->source) && !IsClaimedByDestination(media->endpoint))) {
            OnMedia(*frame);
        }
    }
}

// A stream sent where some message of the window announced is decided by its destination, whichever
// call that is; only what goes where nobody announced is left to its source.
bool CSignallingBuilder::IsClaimedByDestination(const MediaEndpoint& destination) {
    const auto known = std::ranges::find_if(
        destinations_, [&](const auto& claim) { return claim.first.IsSamePlace(destination); });
    if (known != destinations_.end()) {
        return known->second;
    }
    const bool claimed = IsAnnounced(request_.GetSearchWindow().Around(), destination);
    destinations_.emplace_back(destination, claimed);
    return claimed;
}

void CSignallingBuilder::Close() {
    if (callStart_) {
        CloseCall(request_, *callStart_, protocol_.mergeProtocol);
    }
}

void CSignallingBuilder::OnSignalling(const StoredFrame& frame, const Handle<CCallMessage>& message) {
    if (message->IsSameCall(*reference_)) {
        Join(frame, message);
    } else {
        Reject(*message);
    }
}

void CSignallingBuilder::Join(const StoredFrame& frame, const Handle<CCallMessage>& message) {
    request_.flow.AddEntry(message);
    if (message->kind == CallMessageKind::T38) {
        MarkFax(*frame.layer, *message);
    }
    if (!callStart_ && message->startsCall) {
        callStart_ = frame;
    }
    AnnounceMedia(*message);
    reference_ = message;
}

void CSignallingBuilder::Adopt(const Handle<CCallMessage>& message) {
    adoptedFor_ = nullptr;
    AdoptMedia(message);
}

inline const CallIdText& CSignallingBuilder::GetAdoptedCallId() {
    // The packets of the call's streams share one text, made again only when the reference's changes.
    // Between two media packets no builder runs, so the reference that gave it last still has it.
    if (adoptedFor_ != reference_.Get()) {
        if (const std::string& callId = GetEffectiveCallId(*reference_); adoptedCallId_ != callId) {
            adoptedCallId_ = CallIdText::MakeShared(callId);
        }
        adoptedFor_ = reference_.Get();
    }
    return adoptedCallId_;
}

inline void CSignallingBuilder::AdoptMedia(Handle<CCallMessage> message) {
    message->callId = GetAdoptedCallId();
    request_.flow.AddEntry(std::move(message));
}

void CSignallingBuilder::AnnounceMedia(const CCallMessage& message) {
    if (message.mediaEndpoints.empty()) {
        return;
    }
    // The announcement itself uses up a leg id, before those of its endpoints.
    CallLegCounter::Advance();
    mediaLegs_.AddMediaEndpoints(message);
    for (const MediaEndpoint& endpoint : message.mediaEndpoints) {
        if (walk_) {
            walk_->Follow(endpoint);
            walk_->FollowReturn(endpoint);
        }
        followedPorts_.push_back(endpoint.port);
    }
}

inline void CSignallingBuilder::OnRtp(FrameNumber number, const CRtpLayer& rtp) {
    // Its endpoints are looked up where the layer holds them.
    const PacketEndpoints& ends = rtp.GetEndpoints();
    const MediaStreamId stream{rtp.GetFrame().GetSourceId(), rtp.GetSsrc()};
    RtpPacketTie tie;
    if (MediaLegMap::Place* leg = mediaLegs_.FindPlace(ends.destination, ends.destinationPort)) {
        if (!mediaLegs_.TieRtpAt(*leg, request_.flow, stream, rtp, protocol_.namesPayloads, tie)) {
            return;
        }
    } else if (MediaLegMap::Place* from = mediaLegs_.FindPlace(ends.source, ends.sourcePort);
               !from || IsClaimedByDestination(rtp.GetMediaEndpoint()) ||
               !mediaLegs_.TieReturnRtpAt(*from, request_.flow, stream, rtp, protocol_.namesPayloads, tie)) {
        return;
    }
    tie.callId = &GetAdoptedCallId();
    request_.flow.AddEntry(rtp.CreateFlowMessage(number, tie));
}

void CSignallingBuilder::OnMedia(const StoredFrame& frame) {
    // A round trip is worked out from the reports of both directions, so every leg gets every RTCP packet.
    for (const std::uint16_t legId : mediaLegs_.GetLegIds()) {
        Handle<CCallMessage> message = frame.CreateMessage(CallMessageMode::Flow);
        message->legId = legId;
        AdoptMedia(std::move(message));
    }
}

void CSignallingBuilder::MarkFax(const CLayer& layer, CCallMessage& message) {
    const std::pair destination(layer.GetDestinationAddress(), layer.GetDestinationPort());
    if (!firstFaxDestination_) {
        firstFaxDestination_ = destination;
    }
    message.faxDirection = destination == *firstFaxDestination_ ? 0 : 1;
    message.faxLegId = faxLegId_;
}

}  // namespace tamsor
