// The search around a call's start for the calls that the merge rules tie to it.
#include <algorithm>

#include "engine/calls/flow/call_flow.h"
#include "engine/calls/flow/frame_walk.h"
#include "engine/calls/media_settings.h"
#include "engine/calls/merge/merge_matcher.h"

namespace tamsor {

namespace {

// The types whose messages may start a call or announce media; no other layer's message does either.
constexpr std::initializer_list<LayerTypeId> kCandidateTypes = {
    LayerTypeId::Sip,  LayerTypeId::Mgcp, LayerTypeId::Megaco, LayerTypeId::H225,
    LayerTypeId::H245, LayerTypeId::Tdm,  LayerTypeId::Q931};

// A frame can only be merged when its own message starts a call, or announces media where the rules
// look at media, or when it has no message of its own and holds an extension's items. A rule compares
// parts of texts, or groups of expressions, which no key can look up; so the search visits the frames
// that can be candidates at all, and tests the rules on each.
FrameWalk MakeCandidateWalk(FrameRange range, bool usesMediaFields) {
    FrameSelection withItems{};
    withItems.AddFramesWithItems();
    CCallKeyIndex::Selection candidates(kCandidateTypes);
    candidates.AddCallStarts();
    if (usesMediaFields) {
        candidates.AddAnnouncing();
    }
    return {range, withItems, std::move(candidates)};
}

// Rules are chosen by their source. The destination asked for is one that next to no rule has, because
// kAnyMergeProtocol would select every rule.
constexpr int kUnusedDestination = 15;

// Whether the candidate, a message of `layer`, belongs to the call that the record describes.
bool IsRecordedCall(const CallEndpointRecord& record, const CCallMessage& candidate, const CLayer& layer) {
    const std::string& callId = GetEffectiveCallId(candidate);
    if (record.kind != candidate.kind) {
        return false;
    }
    if (record.callId == callId) {
        return true;
    }
    const std::string source = layer.GetSourceAddress();
    const std::string destination = layer.GetDestinationAddress();
    const bool sameWay = record.sourceAddress == source && record.destinationAddress == destination;
    if (candidate.startsCall) {
        return sameWay && record.destinationPort == layer.GetDestinationPort();
    }
    if (!callId.empty()) {
        return record.callId.empty();
    }
    const bool otherWay = record.sourceAddress == destination && record.destinationAddress == source;
    const auto sharesPort = [&](const std::string& sourcePort, const std::string& destinationPort) {
        return record.sourcePort == sourcePort || record.destinationPort == destinationPort;
    };
    return (sameWay && sharesPort(layer.GetSourcePort(), layer.GetDestinationPort())) ||
           (otherWay && sharesPort(layer.GetDestinationPort(), layer.GetSourcePort()));
}

class CMergeSearch {
public:
    CMergeSearch(CCallFlow& flow, const CMergeMatcher& matcher, bool usesMediaFields,
                 std::uint32_t callWindow)
        : flow_(flow), matcher_(matcher), usesMediaFields_(usesMediaFields), callWindow_(callWindow) {}

    // Merges at most one call on each side. The nearer frame is tried first, because the flow only has
    // room for so many calls.
    void Run(const StoredFrame& start, std::uint32_t mergeWindow) const {
        // Unlike the call search window, this one includes its last second.
        const SearchWindow window(start.number, start.layer->GetTime(),
                                  std::min(mergeWindow, std::uint32_t{INT32_MAX}) + 1);
        FrameWalk backward = MakeCandidateWalk(window.Before(), usesMediaFields_);
        FrameWalk forward = MakeCandidateWalk(window.After(), usesMediaFields_);
        std::optional<StoredFrame> earlier = backward.Previous();
        std::optional<StoredFrame> later = forward.Next();
        while (earlier || later) {
            if (earlier && (!later || start.number - earlier->number <= later->number - start.number)) {
                earlier = ApplyMergeRules(*earlier) ? std::nullopt : backward.Previous();
            } else {
                later = ApplyMergeRules(*later) ? std::nullopt : forward.Next();
            }
        }
    }

private:
    // True when the frame's call has been built into the flow.
    bool ApplyMergeRules(const StoredFrame& frame) const {
        const Handle<CCallMessage> candidate = FindCandidate(frame);
        if (!candidate || IsDuplicate(*candidate, *frame.layer)) {
            return false;
        }
        flow_.Build(frame.number, callWindow_, candidate->itemIndex);
        return true;
    }

    // The layer's own message, or for a layer without one its first item, that satisfies a rule.
    Handle<CCallMessage> FindCandidate(const StoredFrame& frame) const {
        if (Handle<CCallMessage> message = frame.CreateMessage(CallMessageMode::Flow)) {
            const bool eligible =
                message->startsCall || (usesMediaFields_ && frame.layer->HasMediaChannels());
            return eligible && matcher_.EvaluateMergeRules(*frame.layer) ? message : nullptr;
        }
        for (const CDecodeNode* item : frame.layer->GetItems()) {
            if (matcher_.EvaluateMergeRules(*item)) {
                // An item that satisfies a rule but makes no call message ends the look at this frame.
                Handle<CCallMessage> message =
                    frame.CreateMessage(CallMessageMode::Flow, item->GetItemIndex());
                if (message) {
                    message->startsCall = item->StartsCall();
                }
                return message;
            }
        }
        return nullptr;
    }

    bool IsDuplicate(const CCallMessage& candidate, const CLayer& layer) const {
        const std::vector<CallEndpointRecord>& records = flow_.GetEndpointRecords();
        return std::any_of(records.begin(), records.end(), [&](const CallEndpointRecord& record) {
            return IsRecordedCall(record, candidate, layer);
        });
    }

    CCallFlow& flow_;
    const CMergeMatcher& matcher_;
    bool usesMediaFields_;
    std::uint32_t callWindow_;
};

}  // namespace

void CCallFlow::SearchMergedFrames(const StoredFrame& callStart, std::uint16_t itemIndex, int protocol,
                                   std::uint32_t window) {
    const CMergeRuleSet& ruleSet = CMergeRuleSet::Instance();
    const auto rules = ruleSet.GetRulesForProtocols(protocol, kUnusedDestination);
    if (rules.empty()) {
        return;
    }
    if (!mergesByMedia_) {
        mergesByMedia_ = RulesUseMediaFields(rules);
    }
    const CMergeMatcher matcher(rules, ruleSet.lookupTable, callStart.GetNode(itemIndex));
    if (matcher.CanMatch()) {
        CMergeSearch(*this, matcher, *mergesByMedia_, window)
            .Run(callStart, MediaSettings::Instance().mergeSearchWindow);
    }
}

}  // namespace tamsor
