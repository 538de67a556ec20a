/*
 * Routes a request to a builder by the kind of its start message, and holds steps that the
 * builders share: recording a finished call with the calls merged into it, and choosing the frames
 * that a walk visits. Nothing here keeps state; results go into the request's flow or back to the
 * caller.
 */
#include "engine/calls/builders/call_builders.h"

#include <algorithm>

namespace tamsor {
namespace {

struct BuilderRow {
    CallMessageKind kind;
    void (*build)(const BuildRequest&);
};

// A kind without a row goes to BuildOther.
constexpr BuilderRow kBuilders[] = {
    {CallMessageKind::Sip, BuildSip},
    {CallMessageKind::H323, BuildH323},
    {CallMessageKind::Mgcp, BuildMgcp},
    {CallMessageKind::Megaco, BuildMegaco},
    {CallMessageKind::Rtp, BuildMedia},
    {CallMessageKind::Rtcp, BuildMedia},
    {CallMessageKind::Extension, BuildExtension},
};

// A fax packet carries the identifier of the call that announced its port, and only a SIP one has an
// at sign.
CallMessageKind GetCallKind(const CCallMessage& message) {
    // T38 has no builder row, so it has to be resolved before the table is searched: "a1@host"
    // leads to BuildSip, while "a1" or an empty identifier leads to BuildH323.
    if (message.kind != CallMessageKind::T38) {
        return message.kind;
    }
    return message.callId.find('@') != std::string::npos ? CallMessageKind::Sip : CallMessageKind::H323;
}

}  // namespace

void BuildCall(const BuildRequest& request) {
    const auto* row = std::ranges::find(kBuilders, GetCallKind(*request.start), &BuilderRow::kind);
    (row != std::end(kBuilders) ? row->build : BuildOther)(request);
}

void CloseCall(const BuildRequest& request, const StoredFrame& callStart,
               std::optional<FilterProtocolId> mergeProtocol, std::uint16_t itemIndex) {
    // The order matters: the record is added even without a merge protocol, and the search for
    // merged calls runs only when adding it returned true.
    if (request.flow.AddEndpointRecord(*request.start, *callStart.layer) && mergeProtocol) {
        request.flow.SearchMergedFrames(callStart, itemIndex, static_cast<int>(*mergeProtocol),
                                        request.window);
    }
}

bool IsKeyedCallId(std::string_view callId) {
    return !callId.empty() && callId != kUnchosenCallId && callId != kNullCallId;
}

FrameWalk MakeCallWalk(FrameRange range, const FrameSelection& frames, std::vector<LayerTypeId> keyedTypes,
                       const CCallMessage& start) {
    // Without types to look up or a real identifier there is no key, so the walk has to visit all
    // of the given frames.
    if (keyedTypes.empty() || !IsKeyedCallId(start.callId)) {
        return {range, frames};
    }
    CCallKeyIndex::Selection calls(std::move(keyedTypes));
    calls.AddCallId(start.callId);
    // Messages that still carry the placeholder are filed under it, and a look-up of the start's
    // identifier alone would miss them.
    calls.AddCallId(kUnchosenCallId);
    return {range, FrameSelection(std::initializer_list<LayerTypeId>{}), std::move(calls)};
}

// Layer types can be wider than the kind: Tdm serves both Isup and Q931, so the caller still has
// to check each message. T38 is not resolved here as in BuildCall and takes the default.
FrameSelection SelectFramesOfKind(CallMessageKind kind) {
    switch (kind) {
    case CallMessageKind::Isup:
        return {LayerTypeId::Tdm};
    case CallMessageKind::Q931:
        return {LayerTypeId::Tdm, LayerTypeId::Q931};
    case CallMessageKind::Mgcp:
        return {LayerTypeId::Mgcp};
    case CallMessageKind::Megaco:
        return {LayerTypeId::Megaco};
    case CallMessageKind::H323:
        return {LayerTypeId::H225, LayerTypeId::H245, LayerTypeId::H225Ras};
    default:
        return FrameSelection::AllButMedia();
    }
}

}  // namespace tamsor
