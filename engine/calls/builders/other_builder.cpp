// Calls without media, whose identifier is a circuit or a call reference. Those are used again by the next
// call, so a call reaches only from its first message to its last.

#include <algorithm>

#include "engine/calls/builders/call_builders.h"
#include "engine/layers/tdm/tdm_layer.h"

namespace tamsor {
namespace {

// Empty unless the frame's message is of the same call as the start message.
Handle<CCallMessage> CreateMessageOfCall(const StoredFrame& frame, const CCallMessage& start) {
    Handle<CCallMessage> message = frame.CreateMessage(CallMessageMode::Flow);
    // Circuit 5 and call reference 5 are both just "5".
    const bool numbered = start.kind == CallMessageKind::Isup || start.kind == CallMessageKind::Q931;
    if (!message || (numbered && message->kind != start.kind) || !message->IsSameCall(start)) {
        return nullptr;
    }
    return message;
}

// Circuits and call references are looked up by number among their own kind. A Corvomux context joins
// whatever message names the same call, of any kind, so its walk looks it up in every type whose layers
// make signalling messages.
std::vector<LayerTypeId> GetKeyedFrames(CallMessageKind kind) {
    switch (kind) {
    case CallMessageKind::Isup:
        return {LayerTypeId::Tdm};
    case CallMessageKind::Q931:
        return {LayerTypeId::Tdm, LayerTypeId::Q931};
    case CallMessageKind::Corvomux:
        return {LayerTypeId::Tcp,  LayerTypeId::Sip,    LayerTypeId::T38,    LayerTypeId::Tdm,
                LayerTypeId::Q931, LayerTypeId::Mgcp,   LayerTypeId::Megaco, LayerTypeId::H225,
                LayerTypeId::H245, LayerTypeId::H225Ras};
    default:
        return {};
    }
}

// Goes on from the last of `messages` until one has the flag.
void CollectUntil(bool CCallMessage::*flag, FrameWalk walk, FrameWalk::Step step, const CCallMessage& start,
                  CCallFlow::Entries& messages) {
    while (!(*messages.back().*flag)) {
        const std::optional<StoredFrame> frame = (walk.*step)();
        if (!frame) {
            return;
        }
        if (Handle<CCallMessage> message = CreateMessageOfCall(*frame, start)) {
            messages.push_back(std::move(message));
        }
    }
}

// Only calls on TDM spans have merge rules; an ISDN call that carries QSIG has those of QSIG.
std::optional<FilterProtocolId> GetMergeProtocol(const CLayer& layer, CallMessageKind kind) {
    if (layer.GetTypeId() != LayerTypeId::Tdm) {
        return std::nullopt;
    }
    if (kind == CallMessageKind::Isup) {
        return FilterProtocolId::Ss7;
    }
    const auto* tdm = dynamic_cast<const CTdmLayer*>(&layer);
    const CQ931Info* message = tdm && tdm->GetIsdn() ? tdm->GetIsdn()->GetMessage() : nullptr;
    return message && message->IsQsig() ? FilterProtocolId::Qsig : FilterProtocolId::Isdn;
}

}  // namespace

void BuildOther(const BuildRequest& request) {
    const CCallMessage& start = *request.start;
    const SearchWindow window = request.GetSearchWindow();
    const FrameSelection frames = SelectFramesOfKind(start.kind);
    const std::vector<LayerTypeId> keyed = GetKeyedFrames(start.kind);

    CCallFlow::Entries messages{request.start};
    CollectUntil(&CCallMessage::startsCall, MakeCallWalk(window.Before(), frames, keyed, start),
                 &FrameWalk::Previous, start, messages);
    std::ranges::reverse(messages);
    CollectUntil(&CCallMessage::endsCall, MakeCallWalk(window.After(), frames, keyed, start),
                 &FrameWalk::Next, start, messages);
    for (const Handle<CCallMessage>& message : messages) {
        request.flow.AddEntry(message);
    }

    const auto first =
        std::ranges::find_if(messages, [](const auto& message) { return message->startsCall; });
    if (first == messages.end()) {
        return;
    }
    if (const std::optional<StoredFrame> callStart = StoredFrame::Fetch((*first)->frameNumber)) {
        CloseCall(request, *callStart, GetMergeProtocol(*callStart->layer, start.kind));
    }
}

}  // namespace tamsor
