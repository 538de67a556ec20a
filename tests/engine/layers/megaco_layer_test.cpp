// MEGACO layers: the tree of a message, and what filters, statistics, calls and the cache make of it.
#include "engine/layers/megaco/megaco_layer.h"

#include <gmock/gmock.h>

#include <map>

#include "engine/base/serial_file.h"
#include "engine/base/traffic_statistics.h"
#include "engine/capture/frame_database.h"
#include "engine/layers/decoding/decode_engine.h"
#include "engine/layers/filter/tsq_event.h"
#include "tests/support/packets/megaco_messages.h"
#include "tests/support/packets/network_packets.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

using Id = FilterCriterionId;
using test::Host;

// Both ends use port 2944, and the binary messages below are sent there too. The two encodings
// therefore have to be told apart by the bytes of the message, not by the port.
const Host kController{"10.0.0.1", 2944};
const Host kGateway{"10.0.0.2", 2944};

// Wraps the text in a UDP frame and runs it through the shared engine, so the tests see layers as
// decoding makes them. Returns the first layer, or null if the frame gives none, which is why
// callers assert the handle before using it.
Handle<CLayer> Megaco(std::string_view text) {
    std::vector<Handle<CLayer>> layers = CDecodeEngine::Instance().DecodeFrame(
        std::make_unique<CEthFrame>(test::UdpFrame(kController, kGateway, text)));
    return layers.empty() ? nullptr : layers.front();
}

Handle<CLayer> Megaco(const test::Packet& binary) {
    return Megaco(AsText(binary));
}

// Packet and command criteria are yes-or-no questions asked with "1", the default. Criteria that
// look for a value, such as a context id, need the text passed in.
bool Matches(const CLayer& layer, FilterCriterionId criterion, std::string_view text = "1") {
    return layer.Match(CTsqEvent(criterion, text));
}

// The statistics object is new for each call, so the result is what this one layer adds and not a
// running total.
std::uint64_t Count(const CLayer& layer, TrafficCounter counter) {
    CTrafficStatistics statistics;
    layer.UpdateStatistics(statistics);
    return statistics.Get(counter);
}

// Sends a layer through a file and returns the copy that Load builds. The output is closed before
// the same path is opened for reading, so that what was written is complete. The checks are EXPECT
// because ASSERT returns without a value and cannot stand in a function that returns a handle;
// callers check the result instead.
Handle<CLayer> ReadBack(const CLayer& layer) {
    const test::TempFolder folder;
    CSerialFile out;
    EXPECT_TRUE(out.Open(folder / "page", CSerialFile::Mode::Create));
    layer.Write(out);
    EXPECT_TRUE(out.Close());
    CSerialFile in;
    EXPECT_TRUE(in.Open(folder / "page", CSerialFile::Mode::Read));
    return CLayer::Load(in);
}

// A request that adds two terminations to a context still to be chosen, written "$". The media
// description names port 3456 twice and 3458 once, which must end up as two media endpoints.
constexpr std::string_view kAdd =
    "MEGACO/1 [10.0.0.1]:2944\n"
    "Transaction = 10 { Context = $ { Add = tdm/1, Add = $ { Media { Stream = 1 { Local {\n"
    "v=0\nc=IN IP4 10.0.0.7\nm=audio 3456 RTP/AVP 0\nm=audio 3456 RTP/AVP 8\nm=audio 3458 RTP/AVP 0\n} } } } "
    "} }";

TEST(MegacoLayer, AddToANewContextStartsACall) {
    const Handle<CLayer> layer = Megaco(kAdd);
    ASSERT_TRUE(layer);
    // The same checks run on the decoded layer and on its copy from the file, so a value that is
    // not written or not read back fails in the second round.
    for (const Handle<CLayer>& stored : {layer, ReadBack(*layer)}) {
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->GetTypeId(), LayerTypeId::Megaco);
        EXPECT_EQ(stored->GetName(), "MEGACO->Req->(ADD,ADD)");
        const Handle<CCallMessage> message = stored->CreateCallMessage(CallMessageMode::Flow);
        ASSERT_TRUE(message);
        EXPECT_EQ(message->kind, CallMessageKind::Megaco);
        EXPECT_EQ(message->callId, "$");
        EXPECT_EQ(message->transaction, "10");
        EXPECT_TRUE(message->startsCall);
        EXPECT_EQ(message->summary, "Req->(ADD,ADD)");
        EXPECT_EQ(message->mediaEndpoints.size(), 2U);
        EXPECT_TRUE(stored->HasMediaChannels());
        // One criterion for each level of the tree, from the transaction down to the address and
        // port inside the media description.
        for (const auto& [criterion, text] : std::initializer_list<std::pair<Id, std::string_view>>{
                 {Id::MegacoPackets, "1"},
                 {Id::MegacoTransactionId, "10"},
                 {Id::MegacoContextId, "$"},
                 {Id::MegacoTerminationId, "tdm/1"},
                 {Id::MegacoAdd, "1"},
                 {Id::MegacoMediaEndpoint, "10.0.0.7:3456"},
                 {Id::MegacoSdpPortNumber, "3456"}}) {
            EXPECT_TRUE(Matches(*stored, criterion, text)) << static_cast<int>(criterion);
        }
        // Criteria that must stay silent: the message is a request, holds no Modify and reports no
        // error.
        for (const Id criterion :
             {Id::MegacoModify, Id::MegacoResponse, Id::MegacoError, Id::MegacoErrorCode}) {
            EXPECT_FALSE(Matches(*stored, criterion, "1")) << static_cast<int>(criterion);
        }
        // Commands are counted one by one but the message once: two Adds, one packet.
        EXPECT_EQ(Count(*stored, TrafficCounter::MegacoAdds), 2U);
        EXPECT_EQ(Count(*stored, TrafficCounter::MegacoPackets), 1U);
    }
}

TEST(MegacoLayer, BinaryMessagesReadAsTheirTextForms) {
    // The command is number 0, which reads as ADD. Its termination id is the bytes 01 02, read
    // with the high byte first: 1 * 256 + 2 = 258.
    const Handle<CLayer> add =
        Megaco(test::BinaryMegacoRequest(10, {{test::kMegacoChooseContext, {{0, {0x01, 0x02}}}}}));
    ASSERT_TRUE(add);
    EXPECT_EQ(add->GetName(), "MEGACO->Req->ADD");
    const Handle<CCallMessage> start = add->CreateCallMessage(CallMessageMode::Flow);
    EXPECT_EQ(start->callId, "$");
    EXPECT_EQ(start->transaction, "10");
    EXPECT_TRUE(start->startsCall);
    // Terminations are numbers in the binary encoding.
    EXPECT_TRUE(Matches(*add, Id::MegacoTerminationId, "258"));

    // Context 5 with the commands 0 and 2, which read as ADD and MOD. The summary lists them in
    // the order in which they stand in the message.
    const Handle<CLayer> reply = Megaco(test::BinaryMegacoReply(10, {{5, {{0, {0x01}}, {2, {0x02}}}}}));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->GetName(), "MEGACO->Rsp->(ADD,MOD)");
    EXPECT_EQ(reply->CreateCallMessage(CallMessageMode::Flow)->callId, "5");
    EXPECT_TRUE(Matches(*reply, Id::MegacoResponse));
    EXPECT_EQ(Count(*reply, TrafficCounter::MegacoModifies), 1U);

    const Handle<CLayer> audit = Megaco(test::BinaryMegacoRequest(11, {{0, {{5, {0x03}}}}}));
    ASSERT_TRUE(audit);
    EXPECT_EQ(audit->GetName(), "MEGACO->Req->AUDT");
    EXPECT_TRUE(Matches(*audit, Id::MegacoTerminationId, "3"));

    // The numbers 0 and 0xFFFFFFFF are special contexts and get the names of the text form, while
    // 7 stays a plain number. The first pair spells out its type because the type of the list is
    // deduced from it.
    for (const auto& [context, id] :
         {std::pair<std::uint32_t, std::string_view>{0, "NULL"}, {0xFFFFFFFF, "*"}, {7, "7"}}) {
        const Handle<CLayer> layer = Megaco(test::BinaryMegacoRequest(1, {{context}}));
        ASSERT_TRUE(layer);
        EXPECT_TRUE(Matches(*layer, Id::MegacoContextId, id)) << id;
    }
}

// Over TCP a TPKT header stands before each message.
TEST(MegacoLayer, TcpMessageReturnsFromTheCacheAsItself) {
    const std::string_view text = "!/1 x\nP=10{C=5{A=t1}}";
    test::PacketWriter tpkt;
    // The length in the header includes its own four bytes: 21 bytes of text give 25.
    tpkt.U8(3).U8(0).U16(static_cast<std::uint32_t>(text.size() + 4)).Add(text);
    std::vector<Handle<CLayer>> layers = CDecodeEngine::Instance().DecodeFrame(
        std::make_unique<CEthFrame>(test::TcpFrame(kController, kGateway, tpkt.Get())));
    ASSERT_FALSE(layers.empty());
    const Handle<CLayer> back = ReadBack(*layers.front());
    ASSERT_TRUE(back);
    // The transport has to be part of what is written, as the file is all that Load gets to see.
    EXPECT_TRUE(back->IsStreamTransport());
    EXPECT_EQ(back->GetName(), "MEGACO->Rsp->ADD");
    EXPECT_TRUE(Matches(*back, Id::MegacoContextId, "5"));
}

// Replies read as Rsp and requests as Req. Several commands or several transactions are joined in
// parentheses, a single one stands alone, and a request without contexts ends after Req. An error
// takes the place of the commands: the reply with both an Add and error 501 reads "Rsp->ERROR".
TEST(MegacoLayer, SummaryFollowsTheTree) {
    struct Case {
        std::string_view text;
        std::string_view summary;
    };
    for (const Case& message : {
             Case{"!/1 x\nP=10{C=5{A=t1,MF=t2}}", "MEGACO->Rsp->(ADD,MOD)"},
             Case{"!/1 x\nT=1{C=5{A=t1}}T=2{C=6{S=t1}}", "MEGACO->(Req->ADD,Req->SUB)"},
             Case{"!/1 x\nT=1{}", "MEGACO->Req"},
             Case{"!/1 x ER=402{\"Unauthorized\"}", "MEGACO->ERROR"},
             Case{"!/1 x\nP=1{ER=500{}}", "MEGACO->Rsp->ERROR"},
             Case{"!/1 x\nP=1{C=5{A=t1,ER=501{}}}", "MEGACO->Rsp->ERROR"},
             Case{"!/1 x\nPN=7", "MEGACO->Pend"},
             Case{"!/1 x\nK{7}", "MEGACO->RspAck"},
         }) {
        const Handle<CLayer> layer = Megaco(message.text);
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->GetName(), message.summary) << message.text;
    }
}

TEST(MegacoLayer, ErrorsAreFoundAtEveryLevelAndCounted) {
    const Handle<CLayer> message = Megaco("!/1 x ER=402{\"Unauthorized\"}");
    ASSERT_TRUE(message);
    EXPECT_TRUE(Matches(*message, Id::MegacoError));
    EXPECT_TRUE(Matches(*message, Id::MegacoErrorCode, "402"));
    EXPECT_EQ(Count(*message, TrafficCounter::MegacoErrors), 1U);

    // The error behind a command belongs to the context.
    const Handle<CLayer> context = Megaco("!/1 x\nP=1{C=5{A=t1,ER=501{}}}T=2{C=6{A=t9}}");
    ASSERT_TRUE(context);
    EXPECT_TRUE(Matches(*context, Id::MegacoErrorCode, "501"));
    EXPECT_FALSE(Matches(*context, Id::MegacoErrorCode, "502"));
    // This termination is in the second transaction, so the search has to go on past the one that
    // holds the error.
    EXPECT_TRUE(Matches(*context, Id::MegacoTerminationId, "t9"));
    EXPECT_EQ(Count(*context, TrafficCounter::MegacoErrors), 1U);
    const CMegacoInfo* info = GetLayerInfo<CMegacoInfo>(*context);
    ASSERT_TRUE(info);
    // Must hold before the indexing below, which would otherwise read past the end of the list.
    ASSERT_EQ(info->GetTransactions().size(), 2U);
    EXPECT_TRUE(info->GetTransactions()[0].contexts[0].error.isSet);
    EXPECT_FALSE(info->GetTransactions()[0].contexts[0].commands[0].error.isSet);
    EXPECT_EQ(ReadBack(*context)->GetName(), context->GetName());
    EXPECT_TRUE(Matches(*ReadBack(*context), Id::MegacoErrorCode, "501"));
}

TEST(MegacoLayer, SummaryIsCutAtItsLength) {
    std::string text = "!/1 x\nT=1{C=1{";
    // 60 commands give 60 times "ADD" and 59 commas, 239 characters before any prefix. The name of
    // the layer is cut, while the summary of the call message keeps its full length.
    for (int command = 0; command < 60; ++command) {
        text += "A=t,";
    }
    text += "}}";
    const Handle<CLayer> layer = Megaco(text);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->GetName().size(), CLayer::kMaxSummaryLength);
    EXPECT_GT(layer->CreateCallMessage(CallMessageMode::Flow)->summary.size(), CLayer::kMaxSummaryLength);
}

// Transactions, contexts and terminations of a real capture, as tshark reads them (it numbers the null,
// the new and the "all" context 0, 4294967294 and 4294967295).
TEST(MegacoLayer, RealCaptureAgreesWithTshark) {
    SKIP_WITHOUT_CAPTURES();
    CFrameDatabase& database = CFrameDatabase::Instance();
    // The database is shared by the whole process. Frames left by another test would shift the
    // indexes that serve as frame numbers here, and the second Clear keeps this capture out of
    // later tests.
    database.Clear();
    const std::filesystem::path path = test::RealCapture("megaco/FAX-Call-t38-CA-TDM-SIP-FB-1.pcap");
    ASSERT_EQ(database.ImportFile({&path, 1}), FileErrorCode::None);
    std::map<FrameNumber, std::string> frames;
    for (std::uint32_t index = 0; index < database.GetStore().GetCount(); ++index) {
        const LayerHandle layer = database.GetStore().GetAt(index);
        if (const CMegacoInfo* info = GetLayerInfo<CMegacoInfo>(*layer)) {
            std::string text(layer->GetName());
            // Flattens the tree into one line: summary, then each transaction id followed by its
            // contexts and their terminations. Frame 22 becomes "MEGACO->Rsp->(ADD,ADD) 555282723
            // 191 ds/4/24 RTP/1727".
            for (const CMegacoTransaction& transaction : info->GetTransactions()) {
                text += " " + transaction.id;
                for (const CMegacoContext& context : transaction.contexts) {
                    text += " " + context.id;
                    for (const CMegacoCommand& command : context.commands) {
                        text += " " + command.terminationId;
                    }
                }
            }
            // The store counts from 0 and frames from 1. Frames without MEGACO are left out of the
            // map but still use up a number.
            frames.emplace(index + 1, text);
        }
    }
    database.Clear();
    // Has to come before the loop below, because operator[] adds an empty entry for a frame that
    // is missing and would change the size.
    EXPECT_EQ(frames.size(), 130U);
    const std::pair<FrameNumber, std::string_view> expected[] = {
        {1, "MEGACO->Req->AUDT 555282713 NULL DS/1/5"},
        {4, "MEGACO->Rsp->ERROR 555282714 * ds/1/5"},
        {21, "MEGACO->Req->(ADD,ADD) 555282723 $ DS/4/24 RTP/$"},
        {22, "MEGACO->Rsp->(ADD,ADD) 555282723 191 ds/4/24 RTP/1727"},
        {56, "MEGACO->Req->MOD 555282730 191 RTP/1727"},
        {7201, "MEGACO->Req->(SUB,SUB) 555282771 191 RTP/1727 DS/4/24"},
    };
    for (const auto& [frame, text] : expected) {
        EXPECT_EQ(frames[frame], text) << "frame " << frame;
    }
}

}  // namespace
}  // namespace tamsor
