// A few facts of real captures, as tshark reads them, frame by frame.
#include <gmock/gmock.h>

#include "engine/layers/decoding/decode_engine.h"
#include "engine/layers/media/rtp_layer.h"
#include "engine/layers/sip/sip_layer.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

using testing::ElementsAre;

struct DecodedLayer {
    std::uint32_t frame;
    Handle<CLayer> layer;
};

// Decodes every frame of a classic pcap file of Ethernet frames; frames count from 1.
std::vector<DecodedLayer> DecodeCapture(std::string_view name) {
    const std::string file = test::ReadFile(test::RealCapture(name));
    ByteCursor cursor(AsBytes(file));
    EXPECT_EQ(cursor.U32(), 0xD4C3B2A1u);
    cursor.Skip(20);
    CDecodeEngine engine;
    std::vector<DecodedLayer> layers;
    for (std::uint32_t number = 1; cursor.Has(16); ++number) {
        const auto littleEndian = [&cursor] {
            const std::uint32_t value = cursor.U32();
            return __builtin_bswap32(value);
        };
        const std::uint32_t seconds = littleEndian();
        const std::uint32_t microseconds = littleEndian();
        const std::uint32_t length = littleEndian();
        littleEndian();
        auto frame = std::make_unique<CEthFrame>(cursor.TakeBytes(length), FrameTime{seconds, microseconds});
        for (Handle<CLayer>& layer : engine.DecodeFrame(std::move(frame))) {
            layers.push_back({number, std::move(layer)});
        }
    }
    return layers;
}

TEST(RealCapture, SipOverTcpSegmentsGivesEachMessageOnceInItsLastFrame) {
    SKIP_WITHOUT_CAPTURES();
    std::vector<std::string> messages;
    for (const auto& [frame, layer] : DecodeCapture("sip/fragmented_tcp_sip.pcap")) {
        if (const CSipInfo* sip = GetLayerInfo<CSipInfo>(*layer)) {
            const std::string what = sip->GetMethod() == SipMethodId::Response
                                         ? std::to_string(sip->GetResponseCode())
                                         : std::string(layer->GetName());
            messages.push_back(std::to_string(frame) + " " + layer->GetSourceAddress() + ":" +
                               layer->GetSourcePort() + " " + what + " " +
                               std::string(sip->GetCallId(layer->GetData())));
        }
    }
    const std::string call = "1-21538@10.192.243.79";
    EXPECT_THAT(messages,
                ElementsAre("8 10.192.243.79:41190 SIP->INVITE " + call, "10 10.108.158.224:5060 180 " + call,
                            "11 10.108.158.224:5060 200 " + call, "14 10.192.243.79:41190 SIP->ACK " + call,
                            "15 10.192.243.79:41190 SIP->BYE " + call, "16 10.108.158.224:5060 200 " + call));
}

TEST(RealCapture, TelephoneEventsAreFoundWithTheirStream) {
    SKIP_WITHOUT_CAPTURES();
    const std::vector<DecodedLayer> layers = DecodeCapture("rtp/SIP_DTMF2.pcap");
    const auto found = std::find_if(layers.begin(), layers.end(),
                                    [](const DecodedLayer& decoded) { return decoded.frame == 339; });
    ASSERT_NE(found, layers.end());
    const CRtpLayer* rtp = AsRtpLayer(*found->layer);
    ASSERT_TRUE(rtp);
    EXPECT_EQ(rtp->GetSequenceNumber(), 62676);
    EXPECT_EQ(rtp->GetSsrc(), 0x5711BF84u);
    EXPECT_EQ(rtp->GetTelephoneEvent(), 6);
    EXPECT_EQ(found->layer->GetSourceAddress(), "192.168.105.172");
    EXPECT_EQ(found->layer->GetDestinationPort(), "4376");
}

}  // namespace
}  // namespace tamsor
