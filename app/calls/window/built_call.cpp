/*
 * Turns a call and the calls merged into it into arrows and frame groups, once, in the
 * constructor. The flows are joined and sorted first, the streams are collected from the result,
 * and then signalling, stream ends and telephone events append their arrows to one shared list.
 * That list is sorted by time only after the last helper has finished, because the digit helper
 * holds a place in it. The getters read the finished result.
 */
#include "app/calls/window/built_call.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "engine/calls/flow/call_leg_counter.h"
#include "engine/layers/media/rtp_layer.h"

namespace tamsor {
namespace {

constexpr std::int64_t kMicrosecondsPerMillisecond = 1000;

FrameItemKey KeyOf(const CCallMessage& message) {
    return {message.frameNumber, message.itemIndex};
}

// Empty unless the message is an RTP packet that is still stored.
Handle<const CRtpLayer> FetchRtpPacket(const CCallMessage& message) {
    const FrameItem item = FetchFrameItem(KeyOf(message));
    return Handle<const CRtpLayer>(item ? AsRtpLayer(*item.layer) : nullptr);
}

// Among the entries of a leg group, the first RTP packet that is no digit.
template <class Iterator>
const CCallMessage* FindVoicePacket(Iterator first, Iterator end) {
    // Takes forward and reverse iterators alike, so the same search run from rbegin gives the last
    // voice packet of a leg. A packet with an unknown telephone event counts as voice here.
    const Iterator found = std::find_if(first, end, [](const LegGroup::value_type& entry) {
        const Handle<const CRtpLayer> packet = FetchRtpPacket(*entry.second);
        return packet && !packet->IsKnownTelephoneEvent();
    });
    return found == end ? nullptr : found->second;
}

}  // namespace

CBuiltCall::CBuiltCall(FrameItemKey call, std::span<const FrameItemKey> mergedCalls,
                       const CallListSettings& settings, NameLookup nameOf)
    : nameOf_(std::move(nameOf)) {
    // Comes before the first Build and not between two of them: the flows end up in one flow whose
    // legs are found by id.
    CallLegCounter::RestartIfHigh();
    flow_.Build(call.frameNumber, settings.callSearchWindow, call.itemIndex);
    for (const FrameItemKey key : mergedCalls) {
        CCallFlow merged;
        merged.Build(key.frameNumber, settings.callSearchWindow, key.itemIndex);
        flow_.AppendFlow(merged);
    }
    // Has to follow the merging: GetCallId may take the first entry, and the streams are collected
    // from the joined flow.
    flow_.SortEntries();
    streams_ = CollectStreams(flow_);

    AddSignalling();
    for (const CallStream& stream : streams_) {
        AddStreamEnds(stream, settings);
        AddTelephoneEvents(stream, settings);
    }
    // Arrows of one capture time fall back on frame number and then item index; full ties keep the
    // order in which they were added.
    std::ranges::stable_sort(arrows_, {}, [](const CallArrow& arrow) {
        return std::tuple(arrow.time, arrow.key.frameNumber, arrow.key.itemIndex);
    });
}

std::string CBuiltCall::GetCallId() const {
    const bool unchosen = flow_.GetSummary() == kUnchosenCallId && !flow_.GetEntries().empty();
    const std::string& callId = unchosen ? flow_.GetEntries().front()->callId : flow_.GetSummary();
    return callId.empty() ? "Associated Call" : callId;
}

std::vector<FrameItemKey> CBuiltCall::GetStreamPackets(std::uint16_t streamKey) const {
    std::vector<FrameItemKey> packets;
    if (const LegGroup* leg = flow_.FindLeg(streamKey)) {
        for (const auto& [key, message] : *leg) {
            packets.push_back(KeyOf(*message));
        }
    }
    return packets;
}

std::string CBuiltCall::GetStreamTitle(const CallStream& stream) const {
    for (const CallStream::Packet& packet : stream.packets) {
        if (const FrameItem item = packet.isRtp ? FetchFrameItem({packet.frameNumber}) : FrameItem()) {
            return DescribeEnds(*item.layer, "=>");
        }
    }
    return {};
}

std::string CBuiltCall::DescribeEnds(const CLayer& layer, std::string_view link) const {
    return nameOf_(layer.GetSourceAddress()) + " (" + layer.GetSourcePort() + ")  " + std::string(link) +
           "  " + nameOf_(layer.GetDestinationAddress()) + " (" + layer.GetDestinationPort() + ")";
}

CallArrow* CBuiltCall::AddArrow(const CCallMessage& message) {
    // The label comes from the message, but time and addresses are read from the stored frame,
    // which is why a frame that has gone gives no arrow.
    const FrameItem item = FetchFrameItem(KeyOf(message));
    if (!item) {
        return nullptr;
    }
    return &arrows_.emplace_back(CallArrow{.key = KeyOf(message),
                                           .time = item.layer->GetTime(),
                                           .label = message.summary,
                                           .source = nameOf_(item.layer->GetSourceAddress()),
                                           .destination = nameOf_(item.layer->GetDestinationAddress()),
                                           .streamKey = message.legId});
}

CFrameGroup& CBuiltCall::AddFrameGroup() {
    // Each group has its own allocation, so the pointers that AddTelephoneEvents keeps stay good
    // while the list grows.
    return *groups_.emplace_back(std::make_unique<CFrameGroup>());
}

void CBuiltCall::AddSignalling() {
    for (const Handle<CCallMessage>& message : flow_.GetEntries()) {
        if (message->legId == 0 && message->kind != CallMessageKind::T38) {
            AddArrow(*message);
        }
    }
}

void CBuiltCall::AddStreamEnds(const CallStream& stream, const CallListSettings& settings) {
    const LegGroup& leg = *flow_.FindLeg(stream.legId);
    const CCallMessage* first = FindVoicePacket(leg.begin(), leg.end());
    CallArrow* start = first ? AddArrow(*first) : nullptr;
    if (!start) {
        return;
    }
    // Set before the next AddArrow, which may move the array and leave this pointer dangling.
    start->color = settings.groupStartColor;

    const CCallMessage* last = settings.groupShowEnd ? FindVoicePacket(leg.rbegin(), leg.rend()) : nullptr;
    // A stream with a single voice packet has first equal to last and gets one arrow, not two.
    if (CallArrow* end = last && last != first ? AddArrow(*last) : nullptr) {
        end->color = settings.groupEndColor;
        end->endsStream = true;
    }
}

void CBuiltCall::AddTelephoneEvents(const CallStream& stream, const CallListSettings& settings) {
    // The packets of one digit share their RTP timestamp.
    std::map<std::pair<std::uint32_t, std::uint16_t>, CFrameGroup*> digits;
    // The first digit of the latest run, and the place of its arrow.
    CFrameGroup* run = nullptr;
    std::size_t runArrow = 0;
    // Counts the first digit as well and measures from its arrow, not from the digit before. With
    // dtmfMergeDigits 3 a run takes a second digit (0 + 1 < 3) and a third (1 + 1 < 3) but no
    // fourth (2 + 1 < 3 fails). A dtmfMergeTime of 500 admits what comes less than 500000
    // microseconds after the first.
    const auto joinsRun = [&](FrameTime time) {
        return run && run->mergedGroups.size() + 1 < settings.dtmfMergeDigits &&
               time.ToMicroseconds() - arrows_[runArrow].time.ToMicroseconds() <
                   settings.dtmfMergeTime * kMicrosecondsPerMillisecond;
    };

    for (const auto& [key, message] : *flow_.FindLeg(stream.legId)) {
        const Handle<const CRtpLayer> packet = FetchRtpPacket(*message);
        if (!packet || !packet->HasTelephoneEvent()) {
            continue;
        }
        if (!packet->IsKnownTelephoneEvent()) {
            AddArrow(*message);
            continue;
        }
        CFrameGroup*& digit = digits[{packet->GetTimestamp(), packet->GetTelephoneEvent()}];
        // Further packets of a digit find their group here, so only the first one makes a group
        // and an arrow or label.
        if (!digit) {
            digit = &AddFrameGroup();
            if (joinsRun(packet->GetTime())) {
                run->mergedGroups.push_back(digit);
                arrows_[runArrow].label.append(" ").append(
                    CRtpLayer::GetTelephoneEventName(packet->GetTelephoneEvent()));
            } else if (AddArrow(*message)) {
                run = digit;
                // An index and not a pointer, as arrows_ may move when it grows.
                runArrow = arrows_.size() - 1;
            }
        }
        digit->packets.push_back(KeyOf(*message));
    }
}

}  // namespace tamsor
