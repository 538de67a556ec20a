#include "engine/calls/flow/call_flow.h"

#include <algorithm>
#include <tuple>

#include "engine/calls/builders/call_builders.h"
#include "engine/calls/flow/frame_walk.h"
#include "engine/capture/frame_database.h"

namespace tamsor {
namespace {

constexpr std::size_t kFirstEntryRoom = 1024;
constexpr std::size_t kFirstStreamLegRoom = 256;

bool IsMedia(const CCallMessage& message) {
    return message.kind == CallMessageKind::Rtp || message.kind == CallMessageKind::Rtcp;
}

LegGroup::const_iterator FindPlace(const LegGroup& leg, LegKey key) {
    return std::ranges::lower_bound(leg, key, {}, &LegGroup::value_type::first);
}

LegGroup::iterator FindPlace(LegGroup& leg, LegKey key) {
    return std::ranges::lower_bound(leg, key, {}, &LegGroup::value_type::first);
}

bool AwaitsContext(const CCallMessage& message) {
    return message.kind == CallMessageKind::Megaco && message.callId == kUnchosenCallId;
}

}  // namespace

void CCallFlow::Build(FrameNumber frameNumber, std::uint32_t window, std::uint16_t itemIndex) {
    // Before the first frame is read, so that a store cleared during the build shows as another generation.
    NoteStoreGeneration(CFrameDatabase::Instance().GetStore().GetResidentFrames().generation);
    const std::optional<StoredFrame> frame = StoredFrame::Fetch(frameNumber);
    const Handle<CCallMessage> start =
        frame ? frame->CreateMessage(CallMessageMode::Detailed, itemIndex) : nullptr;
    if (start) {
        BuildCall({*this, *frame, start, window});
        // Only now, because the builder may have found the call identifier for the start message.
        summary_ = GetEffectiveCallId(*start);
    }
}

void CCallFlow::FileEntry(Handle<CCallMessage> message) {
    // Builders work in frame order, so the end is nearly always the right place; and a stream's packets
    // come in runs of one leg.
    LegGroup* found = recentLegs_.Find(message->legId);
    if (!found) {
        found = &legs_[message->legId];
        recentLegs_.Add(message->legId, *found);
        // A stream's leg takes every packet of it; a leg of signalling takes a few messages.
        if (found->empty() && IsMedia(*message)) {
            found->reserve(kFirstStreamLegRoom);
        }
    }
    LegGroup& leg = *found;
    const LegKey key{message->frameNumber, message->itemIndex};
    if (leg.empty() || leg.back().first < key) {
        leg.emplace_back(key, message.Get());
    } else if (const auto place = FindPlace(leg, key); place != leg.end() && place->first == key) {
        // The same frame's message again takes the place of the one before.
        place->second = message.Get();
    } else {
        leg.emplace(place, key, message.Get());
    }
    // A handle moves one by one when the entries grow, and most flows hold a stream or two of a few hundred
    // packets each: room for those at once spares the steps of growing up to them.
    if (entries_.size() == entries_.capacity()) {
        entries_.reserve(std::max(kFirstEntryRoom, 2 * entries_.capacity()));
    }
    NoteOrder(*message);
    entries_.push_back(std::move(message));
}

void CCallFlow::NoteStoreGeneration(std::uint64_t generation) {
    storeGeneration_ = !built_ || storeGeneration_ == generation ? generation : 0;
    built_ = true;
}

CCallFlow& CCallFlow::AppendFlow(const CCallFlow& other) {
    // Messages that no build of the other flow read come from no known generation.
    if (other.built_ || !other.entries_.empty()) {
        NoteStoreGeneration(other.built_ ? other.storeGeneration_ : 0);
    }
    for (const Handle<CCallMessage>& message : other.entries_) {
        AddEntry(message);
    }
    return *this;
}

void CCallFlow::RemoveAll() {
    recentLegs_.Forget();
    legs_.clear();
    entries_.clear();
    inOrder_ = true;
}

void CCallFlow::SortEntries() {
    // Builders add in frame order, so a flow of one call is nearly always in order already.
    if (!inOrder_) {
        std::ranges::stable_sort(entries_, [](const Handle<CCallMessage>& a, const Handle<CCallMessage>& b) {
            return IsBefore(*a, *b);
        });
        inOrder_ = true;
    }
}

const LegGroup* CCallFlow::FindLeg(std::uint16_t legId) const {
    const auto found = legs_.find(legId);
    return found == legs_.end() ? nullptr : &found->second;
}

CCallMessage* CCallFlow::FindLegMessage(std::uint16_t legId, LegKey key) const {
    const LegGroup* leg = FindLeg(legId);
    if (!leg) {
        return nullptr;
    }
    const auto place = FindPlace(*leg, key);
    return place != leg->end() && place->first == key ? place->second : nullptr;
}

bool CCallFlow::AddEndpointRecord(const CCallMessage& message, const CLayer& startLayer) {
    if (endpointRecords_.size() >= kMaxEndpointRecords) {
        return false;
    }
    endpointRecords_.push_back({message.kind, GetEffectiveCallId(message), startLayer.GetSourceAddress(),
                                startLayer.GetDestinationAddress(), startLayer.GetSourcePort(),
                                startLayer.GetDestinationPort()});
    return true;
}

std::optional<std::uint16_t> CCallFlow::AddMediaRecord(const CallMediaRecord& record) {
    const auto held = std::ranges::find_if(mediaRecords_, [&](const CallMediaRecord& other) {
        return other.stream == record.stream && other.endpoint.port != 0 &&
               other.endpoint.IsSamePlace(record.endpoint);
    });
    if (held == mediaRecords_.end()) {
        mediaRecords_.push_back(record);
        return record.legId;
    }
    if (held->legId == 0) {
        held->legId = record.legId;
        held->build = record.build;
        return record.legId;
    }
    if (held->build == record.build) {
        return held->legId;
    }
    return std::nullopt;
}

const std::string& GetEffectiveCallId(const CCallMessage& message) {
    return AwaitsContext(message) ? message.transaction.str() : message.callId.str();
}

bool HasOwnCallId(const CCallMessage& message) {
    return !message.callId.empty() && !AwaitsContext(message);
}

}  // namespace tamsor
