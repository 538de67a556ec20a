// Where the signalling of the search window announced a media endpoint: the look-ups that tie an RTP or
// RTCP packet to the call of the endpoint it is sent to, or of the one it comes from.

#include <algorithm>

#include "engine/calls/builders/call_builders.h"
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

}  // namespace

// Of the signalling layers only those that announce media on the endpoint's port can announce the
// endpoint; an extension's items are looked at in every frame that has them.
FrameWalk MakeAnnouncementWalk(FrameRange range, const MediaEndpoint& endpoint) {
    FrameSelection frames{};
    frames.AddFramesWithItems();
    CCallKeyIndex::Selection announcing(kAnnouncingTypes);
    announcing.AddAnnouncedPort(endpoint.port);
    return {range, frames, std::move(announcing)};
}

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

bool IsAnnounced(FrameRange range, const MediaEndpoint& endpoint) {
    FrameWalk walk = MakeAnnouncementWalk(range, endpoint);
    while (const std::optional<StoredFrame> frame = walk.Next()) {
        if (FindAnnouncement(*frame, endpoint)) {
            return true;
        }
    }
    return false;
}

}  // namespace tamsor
