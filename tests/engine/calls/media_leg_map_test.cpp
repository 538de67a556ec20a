#include "engine/calls/flow/media_leg_map.h"

#include <gtest/gtest.h>

namespace tamsor {
namespace {

MediaEndpoint Endpoint(std::uint8_t first, std::uint8_t last, bool isIpv6, std::uint16_t port) {
    IpAddress::Octets octets{};
    octets.front() = first;
    octets.back() = last;
    return {IpAddress(octets, isIpv6), port};
}

// A packet joins the leg of the endpoint that it is sent to, and only one sent to that very place: a
// port, a family or any byte of the address of its own makes it another endpoint's, even right after a
// packet of the announced one.
TEST(MediaLegMap, TiesAPacketOnlyToTheVeryEndpointItIsSentTo) {
    const MediaEndpoint announced = Endpoint(0x20, 0x01, true, 4000);
    const struct {
        const char* what;
        MediaEndpoint to;
        bool tied;
    } cases[] = {
        {"the announced endpoint", announced, true},
        {"another port", Endpoint(0x20, 0x01, true, 4002), false},
        {"another last byte", Endpoint(0x20, 0x02, true, 4000), false},
        {"another first byte", Endpoint(0x21, 0x01, true, 4000), false},
        {"IPv4 with the same bytes", Endpoint(0x20, 0x01, false, 4000), false},
    };
    CCallFlow flow;
    MediaLegMap legs;
    CCallMessage announcement(CallMessageKind::Sip);
    announcement.mediaEndpoints = MediaList{announced};
    legs.AddMediaEndpoints(announcement);
    for (const auto& test : cases) {
        for (int time = 0; time < 2; ++time) {
            CCallMessage packet(CallMessageKind::Rtp);
            packet.mediaEndpoints.SetSingle(announced);
            ASSERT_TRUE(legs.AssociateMedia(flow, packet, {1, 7}, nullptr));
            packet.mediaEndpoints.SetSingle(test.to);
            EXPECT_EQ(legs.AssociateMedia(flow, packet, {1, 7}, nullptr), test.tied) << test.what;
        }
    }
}

}  // namespace
}  // namespace tamsor
