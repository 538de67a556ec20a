// Everything that was collected for one call and the calls merged into it: its messages, the same by leg,
// and the streams tied to it. Built on demand and thrown away. Interface thread only.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/layers/call_message.h"
#include "engine/layers/media/media_packet.h"

namespace tamsor {

struct StoredFrame;

// Where a call built into the flow began.
struct CallEndpointRecord {
    CallMessageKind kind = CallMessageKind::None;
    std::string callId;
    std::string sourceAddress;
    std::string destinationAddress;
    std::string sourcePort;
    std::string destinationPort;
};

struct LegKey {
    FrameNumber frameNumber = kNoFrame;
    std::uint16_t itemIndex = kLayerItemIndex;

    friend auto operator<=>(const LegKey&, const LegKey&) = default;
};

// The messages of one leg in the order of their keys; the flow's entries keep them alive. A stream
// adds one for each of its packets, nearly always at the end, so they stand side by side rather than
// each in a node of its own.
using LegGroup = std::vector<std::pair<LegKey, CCallMessage*>>;

struct CallMediaRecord {
    MediaStreamId stream;
    std::uint16_t legId = 0;
    MediaEndpoint endpoint;
    // The build that tied the stream. One call may announce an endpoint, lose it to another call and
    // announce it again; its stream is still its own.
    std::uint32_t build = 0;
};

class CCallFlow {
public:
    using Entries = std::vector<Handle<CCallMessage>>;

    // Merged calls are built recursively; this bounds them.
    static constexpr std::size_t kMaxEndpointRecords = 5;

    // Adds the call of one frame's message, as far as it lies less than `window` whole seconds from that
    // frame. Nothing changes when the frame is gone or has no call message.
    void Build(FrameNumber frameNumber, std::uint32_t window, std::uint16_t itemIndex = kLayerItemIndex);

    // The effective call identifier of the message that the last build started from.
    const std::string& GetSummary() const { return summary_; }
    // The frame store's generation under which every build of the flow and of the flows appended to it
    // read its frames; 0 when there was none or they read under different ones.
    std::uint64_t GetStoreGeneration() const { return storeGeneration_; }

    // The message's leg id, time, frame number and item index are final by now. Flows may share a message.
    [[gnu::always_inline]] void AddEntry(Handle<CCallMessage> message) {
        // Every packet of a stream comes here: one that goes at the end of a leg filed in lately, with room
        // for it there and in the entries, is filed without a call.
        LegGroup* leg = recentLegs_.Find(message->legId);
        const LegKey key{message->frameNumber, message->itemIndex};
        if (leg && !leg->empty() && leg->back().first < key && leg->size() != leg->capacity() &&
            entries_.size() != entries_.capacity()) {
            leg->emplace_back(key, message.Get());
            NoteOrder(*message);
            entries_.push_back(std::move(message));
            return;
        }
        FileEntry(std::move(message));
    }
    CCallFlow& AppendFlow(const CCallFlow& other);
    // The records and the summary stay.
    void RemoveAll();
    // By capture time, then frame number, then item index.
    void SortEntries();
    const Entries& GetEntries() const { return entries_; }

    // Both are null when there is none.
    const LegGroup* FindLeg(std::uint16_t legId) const;
    CCallMessage* FindLegMessage(std::uint16_t legId, LegKey key) const;

    // Records the call of `message`, which began in `startLayer`. False when the records are full.
    bool AddEndpointRecord(const CCallMessage& message, const CLayer& startLayer);
    const std::vector<CallEndpointRecord>& GetEndpointRecords() const { return endpointRecords_; }

    // Builds into this flow the calls near `callStart` that the merge rules of `protocol` tie to that item.
    void SearchMergedFrames(const StoredFrame& callStart, std::uint16_t itemIndex, int protocol,
                            std::uint32_t window);

    // The leg that the stream on that endpoint has in this flow: the record's own when it is new, the
    // earlier one when the same build filed it before. None when another build's leg holds it.
    std::optional<std::uint16_t> AddMediaRecord(const CallMediaRecord& record);

private:
    // AddEntry wherever the message goes.
    void FileEntry(Handle<CCallMessage> message);
    // Before the message joins the entries: the last entry is still in the processor's cache here, where a
    // look along them all when sorting would fetch every message again.
    void NoteOrder(const CCallMessage& message) {
        if (inOrder_ && !entries_.empty() && IsBefore(message, *entries_.back())) {
            inOrder_ = false;
        }
    }
    // The order of SortEntries.
    static bool IsBefore(const CCallMessage& a, const CCallMessage& b) {
        return std::tie(a.time, a.frameNumber, a.itemIndex) < std::tie(b.time, b.frameNumber, b.itemIndex);
    }
    void NoteStoreGeneration(std::uint64_t generation);

    std::string summary_;
    bool built_ = false;
    std::uint64_t storeGeneration_ = 0;
    Entries entries_;
    // Whether the entries stand in the order of SortEntries.
    bool inOrder_ = true;
    std::map<std::uint16_t, LegGroup> legs_;
    // The groups that AddEntry filed in last, and their legs; the map's nodes stay where they are. A call's
    // streams take turns, so a few answer nearly every packet. A copy or a move of the flow starts without
    // them.
    class RecentLegs {
    public:
        RecentLegs() = default;
        RecentLegs(const RecentLegs&) {}
        RecentLegs& operator=(const RecentLegs&) {
            Forget();
            return *this;
        }

        LegGroup* Find(std::uint16_t legId) const {
            for (const auto& [id, group] : legs_) {
                if (id == legId) {
                    return group;
                }
            }
            return nullptr;
        }
        void Add(std::uint16_t legId, LegGroup& group) {
            legs_[next_] = {legId, &group};
            next_ = (next_ + 1) % legs_.size();
        }
        void Forget() { legs_.fill(kNone); }

    private:
        // No leg id is this, so a place without a leg is passed over by the one test.
        static constexpr std::pair<std::uint32_t, LegGroup*> kNone{0x10000, nullptr};
        std::array<std::pair<std::uint32_t, LegGroup*>, 4> legs_{kNone, kNone, kNone, kNone};
        std::size_t next_ = 0;
    };
    RecentLegs recentLegs_;
    std::vector<CallEndpointRecord> endpointRecords_;
    std::vector<CallMediaRecord> mediaRecords_;
    // Whether the merge rules look at media endpoints; the rules of the first search decide.
    std::optional<bool> mergesByMedia_;
};

// The call identifier; for a MEGACO message whose context is still to be chosen, its transaction.
const std::string& GetEffectiveCallId(const CCallMessage& message);

// Whether the message names its call, rather than nothing or a context still to be chosen.
bool HasOwnCallId(const CCallMessage& message);

}  // namespace tamsor
