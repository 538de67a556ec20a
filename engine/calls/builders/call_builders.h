// The builders that fill a call flow, one for each kind of call, and the steps that all of them share. A
// new kind of call is a file in this folder and a row in call_builders.cpp. Interface thread only.
#pragma once

#include <optional>

#include "engine/calls/flow/call_flow.h"
#include "engine/calls/flow/frame_walk.h"
#include "engine/layers/filter/filter_criterion.h"

namespace tamsor {

struct BuildRequest {
    CCallFlow& flow;
    StoredFrame frame;           // The selected frame...
    Handle<CCallMessage> start;  // ...and its message, which need not be the one that starts the call.
    std::uint32_t window;        // Whole seconds.

    SearchWindow GetSearchWindow() const { return {*start, window}; }
};

// Hands the request to the builder of the start message's kind.
void BuildCall(const BuildRequest& request);

void BuildSip(const BuildRequest& request);
void BuildMgcp(const BuildRequest& request);
void BuildMegaco(const BuildRequest& request);
void BuildH323(const BuildRequest& request);
void BuildMedia(const BuildRequest& request);
void BuildExtension(const BuildRequest& request);
void BuildOther(const BuildRequest& request);

// The last step of a build that found the beginning of its call, in that item of that frame. It records
// the call under the kind and identifier of `request.start`; the calls that the merge rules of
// `mergeProtocol` tie to it belong here too.
void CloseCall(const BuildRequest& request, const StoredFrame& callStart,
               std::optional<FilterProtocolId> mergeProtocol, std::uint16_t itemIndex = kLayerItemIndex);

// The frames that can hold messages of that kind.
FrameSelection SelectFramesOfKind(CallMessageKind kind);

// Whether the call identifier can be looked up: a placeholder for one, or none, ties messages by
// transaction instead.
bool IsKeyedCallId(std::string_view callId);

// A walk over `range` for a builder whose messages join when their call identifier is the start's. It
// visits the media of `frames` and, of their signalling, the frames of `keyedTypes` that carry the
// start's identifier, or the placeholder that adopts it; when the start has no identifier of its own,
// every signalling frame of `frames`.
FrameWalk MakeCallWalk(FrameRange range, const FrameSelection& frames, std::vector<LayerTypeId> keyedTypes,
                       const CCallMessage& start);

// A walk over the frames of `range` that may announce the endpoint: the signalling that announces media
// on its port, and every frame with an extension's items.
FrameWalk MakeAnnouncementWalk(FrameRange range, const MediaEndpoint& endpoint);
// The index of the frame's message that announces the endpoint; nothing when none does.
std::optional<std::uint16_t> FindAnnouncement(const StoredFrame& frame, const MediaEndpoint& endpoint);
// Whether a message of `range` announces the endpoint, so that a call claims what is sent there.
bool IsAnnounced(FrameRange range, const MediaEndpoint& endpoint);

}  // namespace tamsor
