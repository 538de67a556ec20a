// A call of a protocol extension. Only the extension knows which of its messages belong together, so it is
// shown the frames of the search window and picks the call from them. No key can narrow them down: the
// extension finds a call's legs by their places among all the messages of the window, of any protocol
// (it counts the steps it takes over them), and takes any frame sent to the call's media endpoints.

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/calls/builders/call_builders.h"
#include "engine/calls/flow/media_leg_map.h"
#include "engine/calls/merge/call_merge_rule.h"
#include "engine/capture/frame_database.h"
#include "engine/extension/call_sinks.h"
#include "engine/extension/extension_protocol.h"
#include "engine/layers/media/media_packet.h"
#include "engine/layers/protocol_extension_manager.h"

namespace tamsor {
namespace {

// The frames of one side of the window that the extension is shown, in frame order.
struct SideFrames {
    FrameRange range;
    std::vector<StoredFrame> frames;
};

void Walk(FrameRange range, const FrameSelection& selection, std::vector<StoredFrame>& frames) {
    FrameWalk walk(range, selection);
    while (std::optional<StoredFrame> frame = walk.Next()) {
        frames.push_back(std::move(*frame));
    }
}

SideFrames WalkSide(FrameRange range, const FrameSelection& selection) {
    SideFrames side{range, {}};
    Walk(range, selection, side.frames);
    return side;
}

// What a walk of `range` over the signalling and the media of `media` finds, from the signalling frames
// that an earlier walk found: those that the store still keeps, with the frames stored since, and the
// media, in frame order.
SideFrames AddMedia(const SideFrames& signalling, FrameRange range, const FrameSelection& media) {
    const FrameRange kept = CFrameDatabase::Instance().GetStore().GetKeptRange();
    std::vector<StoredFrame> known;
    for (const StoredFrame& frame : signalling.frames) {
        if (range.Contains(frame.number) && kept.Contains(frame.number)) {
            known.push_back(frame);
        }
    }
    if (range.end > signalling.range.end) {
        Walk({std::max(range.first, signalling.range.end), range.end}, FrameSelection::AllButMedia(), known);
    }
    std::vector<StoredFrame> packets;
    Walk(range, media, packets);
    SideFrames side{range, {}};
    side.frames.reserve(known.size() + packets.size());
    const auto earlier = [](const StoredFrame& a, const StoredFrame& b) { return a.number < b.number; };
    std::merge(known.begin(), known.end(), packets.begin(), packets.end(), std::back_inserter(side.frames),
               earlier);
    // A frame of both walks comes once.
    const auto same = [](const StoredFrame& a, const StoredFrame& b) { return a.number == b.number; };
    side.frames.erase(std::unique(side.frames.begin(), side.frames.end(), same), side.frames.end());
    return side;
}

// The extension's answer, with the frames that keep its nodes alive.
class Association {
public:
    Association(const BuildRequest& request, const SideFrames& before, const SideFrames& after);

    const DecodeNodeList& GetMessages() const { return messages_; }
    const DecodeNodeList& GetCallStarts() const { return callStarts_; }
    const StoredFrame& FrameOf(const CDecodeNode& node) const { return frames_.at(node.GetOwningNode()); }

private:
    // Appends the frame's items to the candidates.
    void AddItems(const StoredFrame& frame);

    std::unordered_map<const CLayerNode*, StoredFrame> frames_;
    DecodeNodeList candidates_;
    DecodeNodeList messages_;
    DecodeNodeList callStarts_;
};

Association::Association(const BuildRequest& request, const SideFrames& before, const SideFrames& after) {
    for (const StoredFrame& frame : before.frames) {
        AddItems(frame);
        candidates_.push_back(frame.layer.Get());
    }
    AddItems(request.frame);
    for (const StoredFrame& frame : after.frames) {
        candidates_.push_back(frame.layer.Get());
        AddItems(frame);
    }
    const CDecodeNode& start = request.frame.GetNode(request.start->itemIndex);
    start.GetProtocol()->AssociateMessages(std::ranges::find(candidates_, &start), candidates_, messages_,
                                           callStarts_);
}

void Association::AddItems(const StoredFrame& frame) {
    frames_.emplace(frame.layer.Get(), frame);
    const std::vector<const CDecodeNode*> items = frame.layer->GetItems();
    candidates_.insert(candidates_.end(), items.begin(), items.end());
}

class MediaSelector final : public CMediaAddressCollector {
public:
    explicit MediaSelector(FrameSelection& selection) : selection_(selection) {}

    void AddAddress(std::string_view address, std::uint16_t port, int, std::string_view) override {
        if (const std::optional<IpAddress> parsed = IpAddress::ParseIpv4(address)) {
            selection_.AddMediaEndpoint(*parsed, port);
        }
    }

private:
    FrameSelection& selection_;
};

// A window may hold millions of other calls' media packets, and every candidate stays in memory. So the
// extension first answers without media, and then again with the packets sent to the call's endpoints;
// the second answer looks up only the packets, and takes the signalling frames of the first.
Association Associate(const BuildRequest& request) {
    const SearchWindow window = request.GetSearchWindow();
    const SideFrames before = WalkSide(window.Before(), FrameSelection::AllButMedia());
    const SideFrames after = WalkSide(window.After(), FrameSelection::AllButMedia());
    Association signalling(request, before, after);
    FrameSelection media{};
    MediaSelector selector(media);
    bool hasMedia = false;
    for (const CDecodeNode* message : signalling.GetMessages()) {
        hasMedia |= message->ReportMediaAddresses(selector);
    }
    if (hasMedia) {
        return Association(request, AddMedia(before, window.Before(), media),
                           AddMedia(after, window.After(), media));
    }
    return signalling;
}

void AddEntries(CCallFlow& flow, const Association& call) {
    MediaLegMap mediaLegs;
    // Legs that overlap may name a message twice.
    std::unordered_set<const CDecodeNode*> added;
    for (const CDecodeNode* node : call.GetMessages()) {
        const StoredFrame& frame = call.FrameOf(*node);
        const Handle<CCallMessage> message = frame.CreateMessage(CallMessageMode::Flow, node->GetItemIndex());
        if (!message || !added.insert(node).second) {
            continue;
        }
        if (const std::optional<MediaPacket> packet = GetMediaPacket(*frame.layer)) {
            mediaLegs.AssociateExtensionMedia(*message, packet->stream);
        }
        flow.AddEntry(message);
    }
}

FilterProtocolId GetMergeProtocol(const CDecodeNode& item) {
    const int entry = CProtocolExtensionManager::Instance().FindProtocolIndex(item.GetProtocol()->GetName());
    return static_cast<FilterProtocolId>(kFirstExtensionProtocol + std::max(entry, 0));
}

}  // namespace

void BuildExtension(const BuildRequest& request) {
    const Association call = Associate(request);
    AddEntries(request.flow, call);
    if (call.GetCallStarts().empty()) {
        return;
    }
    const CDecodeNode& opening = *call.GetCallStarts().front();
    const StoredFrame& frame = call.FrameOf(opening);
    if (const Handle<CCallMessage> start =
            frame.CreateMessage(CallMessageMode::Flow, opening.GetItemIndex())) {
        CloseCall({request.flow, frame, start, request.window}, frame, GetMergeProtocol(opening),
                  opening.GetItemIndex());
    }
}

}  // namespace tamsor
