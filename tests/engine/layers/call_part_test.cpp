// What a layer says of its call without making a call message, against what the message says, on every
// real capture.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "engine/capture/frame_database.h"
#include "engine/layers/call_message.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

// What the views ask of a frame, as the query-mode call message answers it.
CLayer::CallPart AnswerFromMessage(const CLayer& layer) {
    const Handle<CCallMessage> message = layer.CreateCallMessage(CallMessageMode::Query);
    if (!message) {
        return {};
    }
    return {.hasCallInfo = true, .startsCall = message->startsCall && !message->callId.empty()};
}

TEST(CallPart, EveryLayerOfEveryRealCaptureAnswersAsItsCallMessage) {
    SKIP_WITHOUT_CAPTURES();
    // The protocols that answer from their own fields, each with a capture that has calls of it.
    struct Peeked {
        const char* capture;
        LayerTypeId type;
    };
    const Peeked peeked[] = {
        {"sip/sip_hold_resume.pcapng", LayerTypeId::Sip},
        {"sip/fragmented_tcp_sip.pcap", LayerTypeId::Sip},
        {"mgcp/mgcp.pcap", LayerTypeId::Mgcp},
        {"mgcp/mgcp_fxs_inbound.pcapng", LayerTypeId::Mgcp},
        {"h323/h323.pcap", LayerTypeId::H225},
        {"h323/h323.pcap", LayerTypeId::H245},
        {"h323/allen_test.pcap", LayerTypeId::H225Ras},
    };
    std::map<std::pair<std::string, LayerTypeId>, int> starts;
    std::map<std::pair<std::string, LayerTypeId>, int> answered;
    CFrameDatabase& database = CFrameDatabase::Instance();
    const std::filesystem::path root = test::RealCapture("");
    int captures = 0;
    for (const auto& file : std::filesystem::recursive_directory_iterator(root)) {
        const std::string extension = file.path().extension().string();
        if (extension != ".pcap" && extension != ".pcapng") {
            continue;
        }
        const std::string name = file.path().lexically_relative(root).generic_string();
        SCOPED_TRACE(name);
        database.CreateStore(100'000, 100'000, 1000);
        const std::filesystem::path path = file.path();
        if (database.ImportFile({&path, 1}) != FileErrorCode::None) {
            continue;
        }
        ++captures;
        const CLayerStore& store = database.GetStore();
        for (FrameNumber number = store.GetKeptRange().first;
             const LayerHandle layer = store.GetFrame(number); ++number) {
            const CLayer::CallPart expected = AnswerFromMessage(*layer);
            EXPECT_EQ(layer->HasCallInfo(), expected.hasCallInfo) << "frame " << number;
            EXPECT_EQ(layer->StartsCall(), expected.startsCall) << "frame " << number;
            if (const std::optional<CLayer::CallPart> part = layer->PeekCallPart()) {
                EXPECT_EQ(*part, expected) << "frame " << number;
                ++answered[{name, layer->GetTypeId()}];
                starts[{name, layer->GetTypeId()}] += part->startsCall ? 1 : 0;
            }
        }
    }
    EXPECT_GT(captures, 40);
    for (const Peeked& test : peeked) {
        SCOPED_TRACE(test.capture);
        EXPECT_GT((answered[{test.capture, test.type}]), 0);
    }
    // Calls start with an INVITE, a CRCX or a Setup, as many as tshark finds.
    EXPECT_EQ((starts[{"sip/sip_hold_resume.pcapng", LayerTypeId::Sip}]), 5);
    EXPECT_EQ((starts[{"mgcp/mgcp_fxs_inbound.pcapng", LayerTypeId::Mgcp}]), 1);
    EXPECT_EQ((starts[{"h323/h323.pcap", LayerTypeId::H225}]), 3);
}

}  // namespace
}  // namespace tamsor
