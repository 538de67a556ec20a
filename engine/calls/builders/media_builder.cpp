// A call opened from an RTP or RTCP packet: the call that announced the packet's endpoint, or else the
// stream by itself.

#include "engine/calls/builders/call_builders.h"
#include "engine/calls/flow/call_leg_counter.h"

namespace tamsor {
namespace {

// The latest announcement of the endpoint before the packet decides the call.
bool BuildAnnouncingCall(const BuildRequest& request, const MediaEndpoint& endpoint) {
    FrameWalk walk = MakeAnnouncementWalk(request.GetSearchWindow().Before(), endpoint);
    while (const std::optional<StoredFrame> frame = walk.Previous()) {
        if (const std::optional<std::uint16_t> itemIndex = FindAnnouncement(*frame, endpoint)) {
            request.flow.Build(frame->number, request.window, *itemIndex);
            return true;
        }
    }
    return false;
}

// A packet sent where nobody announced, from where a call did, is that call's: a party that receives
// behind NAT gets the other party's media at an address that it never knew. Its call takes it as the
// call's builders do, unless the destination is announced later in the window, which claims it.
bool BuildSendingCall(const BuildRequest& request, const MediaPacket& media) {
    return !IsAnnounced(request.GetSearchWindow().Around(), media.endpoint) &&
           BuildAnnouncingCall(request, media.source);
}

void BuildLoneStream(const BuildRequest& request, const MediaEndpoint& endpoint, MediaStreamId stream) {
    const std::uint16_t legId = CallLegCounter::Advance();
    if (endpoint.port == 0 || endpoint.address.IsZero()) {
        return;
    }
    FrameWalk walk(request.GetSearchWindow().Around(), FrameSelection{});
    walk.Follow(endpoint);
    while (const std::optional<StoredFrame> frame = walk.Next()) {
        const std::optional<MediaPacket> media = GetMediaPacket(*frame->layer);
        if (media && media->endpoint.IsSamePlace(endpoint) && media->stream == stream) {
            const Handle<CCallMessage> message = frame->CreateMessage(CallMessageMode::Flow);
            message->legId = legId;
            request.flow.AddEntry(message);
        }
    }
    CallLegCounter::Advance();
}

}  // namespace

void BuildMedia(const BuildRequest& request) {
    const std::optional<MediaPacket> media = GetMediaPacket(*request.frame.layer);
    if (!media) {
        return;
    }
    // The packet's endpoint counts as an announcement of media, which uses up two leg ids.
    CallLegCounter::Advance();
    CallLegCounter::Advance();
    if (!BuildAnnouncingCall(request, media->endpoint) && !BuildSendingCall(request, *media)) {
        BuildLoneStream(request, media->endpoint, media->stream);
    }
}

}  // namespace tamsor
