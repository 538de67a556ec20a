// A call of a protocol extension. Only the extension knows which of its messages belong together, so it is
// shown the frames of the search window and picks the call from them.

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/calls/builders/call_builders.h"
#include "engine/calls/flow/media_leg_map.h"
#include "engine/calls/merge/call_merge_rule.h"
#include "engine/extension/call_sinks.h"
#include "engine/extension/extension_protocol.h"
#include "engine/layers/media/media_packet.h"
#include "engine/layers/protocol_extension_manager.h"

namespace tamsor {
namespace {

// The extension's answer, with the frames that keep its nodes alive.
class Association {
public:
    Association(const BuildRequest& request, const FrameSelection& selection);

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

Association::Association(const BuildRequest& request, const FrameSelection& selection) {
    const SearchWindow window = request.GetSearchWindow();
    FrameWalk earlier(window.Before(), selection);
    while (const std::optional<StoredFrame> frame = earlier.Next()) {
        AddItems(*frame);
        candidates_.push_back(frame->layer.Get());
    }
    AddItems(request.frame);
    FrameWalk later(window.After(), selection);
    while (const std::optional<StoredFrame> frame = later.Next()) {
        candidates_.push_back(frame->layer.Get());
        AddItems(*frame);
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
// extension first answers without media, and then again with the packets sent to the call's endpoints.
Association Associate(const BuildRequest& request) {
    FrameSelection selection = FrameSelection::AllButMedia();
    Association signalling(request, selection);
    MediaSelector selector(selection);
    bool hasMedia = false;
    for (const CDecodeNode* message : signalling.GetMessages()) {
        hasMedia |= message->ReportMediaAddresses(selector);
    }
    if (hasMedia) {
        return Association(request, selection);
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
