// A call opened from an RTP or RTCP packet: the call that announced the packet's endpoint, or else the
// stream by itself.

#include <algorithm>

#include "engine/calls/builders/call_builders.h"
#include "engine/calls/flow/call_leg_counter.h"
#include "engine/extension/call_sinks.h"

namespace tamsor {
namespace {

constexpr std::initializer_list<LayerTypeId> kAnnouncingTypes = {
    LayerTypeId::Megaco, LayerTypeId::Sip, LayerTypeId::Mgcp, LayerTypeId::H225, LayerTypeId::H245};

class EndpointSpotter final : public CMediaAddressCollector {
public:
    explicit EndpointSpotter(const MediaEndpoint& wanted) : wanted_(wanted) {}

    void AddAddress(std::string_view address, std::uint16_t port, int, std::string_view) override {
        spotted_ = spotted_ || (port == wanted_.port && IpAddress::ParseIpv4(address) == wanted_.address);
    }
    bool HasSpotted() const { return spotted_; }

private:
    const MediaEndpoint& wanted_;
    bool spotted_ = false;
};

// The index of the frame's message that announces the endpoint.
std::optional<std::uint16_t> FindAnnouncement(const StoredFrame& frame, const MediaEndpoint& endpoint) {
    if (std::ranges::count(kAnnouncingTypes, frame.layer->GetTypeId()) > 0) {
        const Handle<CCallMessage> message = frame.CreateMessage(CallMessageMode::Detailed);
        const auto isWanted = [&](const MediaEndpoint& other) { return other.IsSamePlace(endpoint); };
        const bool announces = message && std::ranges::any_of(message->mediaEndpoints, isWanted);
        return announces ? std::optional(kLayerItemIndex) : std::nullopt;
    }
    const std::vector<const CDecodeNode*> items = frame.layer->GetItems();
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
        EndpointSpotter spotter(endpoint);
        if ((*item)->ReportMediaAddresses(spotter) && spotter.HasSpotted()) {
            return (*item)->GetItemIndex();
        }
    }
    return std::nullopt;
}

// Of the signalling layers only those that announce media on the endpoint's port can announce the
// endpoint; an extension's items are looked at in every frame that has them.
bool BuildAnnouncingCall(const BuildRequest& request, const MediaEndpoint& endpoint) {
    FrameSelection frames{};
    frames.AddFramesWithItems();
    CCallKeyIndex::Selection announcing(kAnnouncingTypes);
    announcing.AddAnnouncedPort(endpoint.port);
    FrameWalk walk(request.GetSearchWindow().Before(), frames, std::move(announcing));
    while (const std::optional<StoredFrame> frame = walk.Previous()) {
        if (const std::optional<std::uint16_t> itemIndex = FindAnnouncement(*frame, endpoint)) {
            request.flow.Build(frame->number, request.window, *itemIndex);
            return true;
        }
    }
    return false;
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
    if (!BuildAnnouncingCall(request, media->endpoint)) {
        BuildLoneStream(request, media->endpoint, media->stream);
    }
}

}  // namespace tamsor
