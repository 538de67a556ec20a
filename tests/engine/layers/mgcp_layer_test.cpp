// MGCP layers: what filters, statistics, calls and the cache learn of a message.
#include "engine/layers/mgcp/mgcp_layer.h"

#include <gmock/gmock.h>

#include "engine/base/serial_file.h"
#include "engine/base/traffic_statistics.h"
#include "engine/capture/frame_database.h"
#include "engine/layers/decoding/decode_engine.h"
#include "engine/layers/filter/tsq_event.h"
#include "engine/layers/sip/sip_layer.h"
#include "tests/support/packets/network_packets.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

using Id = FilterCriterionId;
using test::Host;

// The customary MGCP ports: 2727 for the call agent and 2427 for the gateway.
const Host kAgent{"10.0.0.1", 2727};
const Host kGateway{"10.0.0.2", 2427};

// Built to hold the awkward cases together: numbered parameters (I2, Z2) beside the plain ones, a
// format mapping that stands before any media line, the same port twice, and a mapping that
// follows the port it belongs to.
constexpr std::string_view kCrcx =
    "CRCX 1204 aaln/1@gw.example.net MGCP 1.0\r\n"
    "C: A3C47F21456789F0\r\n"
    "I: 1F\r\n"
    "I2: 2E\r\n"
    "Z: aaln/2@gw.example.net\r\n"
    "Z2: aaln/3@gw.example.net\r\n"
    "\r\n"
    "v=0\r\n"
    "a=rtpmap:97 G726-24/8000\r\n"
    "c=IN IP4 10.0.0.7\r\n"
    "m=audio 3456 RTP/AVP 0\r\n"
    "m=audio 3456 RTP/AVP 0\r\n"
    "m=audio 3458 RTP/AVP 0 96\r\n"
    "a=rtpmap:96 G726-32/8000\r\n";

// Hands back the first layer alone, or null if decoding gives none. A frame that holds several
// messages needs DecodeFrame itself, as in the piggyback test.
Handle<CLayer> DecodeOne(const test::Packet& packet) {
    std::vector<Handle<CLayer>> layers =
        CDecodeEngine::Instance().DecodeFrame(std::make_unique<CEthFrame>(packet));
    return layers.empty() ? nullptr : layers.front();
}

// Over UDP the agent sends from 2727. Over TCP its port is changed to 2427, so both ends have the
// same one.
Handle<CLayer> Mgcp(std::string_view text, bool overTcp = false) {
    return DecodeOne(overTcp ? test::TcpFrame(kAgent.WithPort(2427), kGateway, text)
                             : test::UdpFrame(kAgent, kGateway, text));
}

bool Matches(const CLayer& layer, FilterCriterionId criterion, std::string_view text = "1") {
    return layer.Match(CTsqEvent(criterion, text));
}

// The folder is declared first and so destroyed last, after both file objects that use a path
// inside it. A failed load shows as a null handle, which callers have to check.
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

TEST(MgcpLayer, CrcxKeepsItsIdsAndMediaAndStartsACallToItsEndpoint) {
    const Handle<CLayer> crcx = Mgcp(kCrcx);
    ASSERT_TRUE(crcx);
    // Everything below must hold for the decoded layer and for its copy from the file alike: ids,
    // media, criteria, call message and counters.
    for (const Handle<CLayer>& layer : {crcx, ReadBack(*crcx)}) {
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->GetTypeId(), LayerTypeId::Mgcp);
        EXPECT_EQ(layer->GetName(), "MGCP->CRCX");
        const CMgcpInfo* info = GetMgcpInfo(*layer);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->GetVerb(), MgcpVerbId::Crcx);
        EXPECT_EQ(info->GetEndpointId(), "aaln/1@gw.example.net");
        EXPECT_EQ(info->GetCallId(), "A3C47F21456789F0");
        // One address, two ports, the repeated one once; the mapping before any port is lost.
        ASSERT_EQ(info->GetMediaEndpoints().size(), 2U);
        // Port 3456 lists payload type 0 with no mapping line after it, so it has no formats. The
        // mapping of 97 came before the first media line and is not credited to it.
        EXPECT_EQ(info->GetMediaEndpoints()[0].formats.size(), 0U);
        EXPECT_EQ(info->GetMediaEndpoints()[1].port, 3458);
        EXPECT_EQ(info->GetMediaEndpoints()[1].formats.size(), 1U);
        EXPECT_TRUE(layer->HasMediaChannels());

        // Connection and endpoint criteria look through several values: "2E" comes from I2 and
        // "aaln/3" from Z2, although GetEndpointId gives the endpoint of the command line. The UDP
        // port shows that the general criteria still work on this layer.
        for (const auto& [criterion, text] : std::initializer_list<std::pair<Id, std::string_view>>{
                 {Id::MgcpPackets, "1"},
                 {Id::MgcpCrcx, "1"},
                 {Id::MgcpCallId, "A3C47F21456789F0"},
                 {Id::MgcpConnectionId, "1F"},
                 {Id::MgcpConnectionId, "2E"},
                 {Id::MgcpEndpointId, "aaln/3@gw.example.net"},
                 {Id::MgcpMediaEndpoint, "10.0.0.7:3456"},
                 {Id::MgcpSdpIpAddress, "10.0.0.7"},
                 {Id::MgcpSdpPortNumber, "3456"},
                 {Id::UdpDestinationPort, "2427"}}) {
            EXPECT_TRUE(Matches(*layer, criterion, text)) << static_cast<int>(criterion) << " " << text;
        }
        // Asked with "200", so the response code criterion gets a plausible value and must still
        // refuse, because a command has no code.
        for (const Id criterion : {Id::MgcpMdcx, Id::MgcpResponseCode, Id::MgcpRsip, Id::SipPackets}) {
            EXPECT_FALSE(Matches(*layer, criterion, "200")) << static_cast<int>(criterion);
        }

        // For a call, the endpoint of the command line becomes the called party, and 1204, the
        // number after the verb, becomes the transaction.
        const Handle<CCallMessage> message = layer->CreateCallMessage(CallMessageMode::Flow);
        ASSERT_TRUE(message);
        EXPECT_EQ(message->kind, CallMessageKind::Mgcp);
        EXPECT_TRUE(message->startsCall);
        EXPECT_EQ(message->calledParty, "aaln/1@gw.example.net");
        EXPECT_EQ(message->transaction, "1204");
        EXPECT_EQ(message->callId, "A3C47F21456789F0");
        EXPECT_EQ(message->mediaEndpoints.size(), 2U);
        EXPECT_FALSE(message->isMgcpResponse);

        CTrafficStatistics statistics;
        layer->UpdateStatistics(statistics);
        EXPECT_EQ(statistics.Get(TrafficCounter::MgcpPackets), 1U);
        EXPECT_EQ(statistics.Get(TrafficCounter::MgcpCrcxs), 1U);
    }
}

// Codes from 400 count as transient errors and codes from 500 as permanent ones, as 401 and 510
// show. Both raise the same error counter by one, and 200 raises nothing.
TEST(MgcpLayer, ResponseCodesMatchTheirClassAndErrorsAreCounted) {
    struct Case {
        std::string_view text;
        bool transient;
        bool permanent;
        std::uint64_t errors;
    };
    for (const Case& response :
         {Case{"200 1204 OK\r\n", false, false, 0}, Case{"401 1204 Busy\r\n", true, false, 1},
          Case{"510 1204 Protocol error\r\n", false, true, 1}}) {
        const Handle<CLayer> layer = Mgcp(response.text);
        ASSERT_TRUE(layer);
        // The code is the first three characters of the response, such as "401" of "401 1204
        // Busy".
        const std::string code(response.text.substr(0, 3));
        EXPECT_TRUE(Matches(*layer, Id::MgcpResponseCode, code)) << code;
        EXPECT_EQ(Matches(*layer, Id::MgcpTransientError), response.transient) << code;
        EXPECT_EQ(Matches(*layer, Id::MgcpPermanentError), response.permanent) << code;
        CTrafficStatistics statistics;
        layer->UpdateStatistics(statistics);
        EXPECT_EQ(statistics.Get(TrafficCounter::MgcpErrors), response.errors) << code;
        const Handle<CCallMessage> message = layer->CreateCallMessage(CallMessageMode::Flow);
        EXPECT_TRUE(message->isMgcpResponse);
        // A response belongs to a call that a command has started, so it must not start one
        // itself, whatever its code.
        EXPECT_FALSE(message->startsCall);
        EXPECT_EQ(GetMgcpInfo(*layer)->GetVerb(), MgcpVerbId::Response);
    }
}

// A line with a single dot separates messages that share one datagram. The response before it and
// the NTFY after it become two layers, in that order, each with its own transaction and verb.
TEST(MgcpLayer, PiggybackedMessagesBecomeLayersOfTheirOwn) {
    const std::vector<Handle<CLayer>> layers =
        CDecodeEngine::Instance().DecodeFrame(std::make_unique<CEthFrame>(test::UdpFrame(
            kGateway, kAgent, "200 1204 OK\r\n.\r\nNTFY 77 aaln/1@gw MGCP 1.0\r\nO: l/hd\r\n")));
    ASSERT_EQ(layers.size(), 2U);
    // GetMgcpInfo may return null, so both layers are checked before the lines below use the
    // result.
    ASSERT_TRUE(GetMgcpInfo(*layers[0]) && GetMgcpInfo(*layers[1]));
    EXPECT_EQ(GetMgcpInfo(*layers[0])->GetTransactionId(), "1204");
    EXPECT_EQ(GetMgcpInfo(*layers[1])->GetVerb(), MgcpVerbId::Ntfy);
    EXPECT_EQ(GetMgcpInfo(*layers[1])->GetEndpointId(), "aaln/1@gw");
}

TEST(MgcpLayer, TcpLayerReturnsFromTheCacheAsItself) {
    // The frame goes over TCP here, so the transport and the TCP port must come back from the file
    // along with the verb and the call id.
    const Handle<CLayer> layer = Mgcp("DLCX 9 aaln/1@gw MGCP 1.0\r\nC: 77\r\n", true);
    ASSERT_TRUE(layer);
    EXPECT_TRUE(layer->IsStreamTransport());
    const Handle<CLayer> back = ReadBack(*layer);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->IsStreamTransport());
    EXPECT_TRUE(Matches(*back, Id::MgcpDlcx));
    EXPECT_TRUE(Matches(*back, Id::TcpDestinationPort, "2427"));
    ASSERT_TRUE(GetMgcpInfo(*back));
    EXPECT_EQ(GetMgcpInfo(*back)->GetCallId(), "77");
}

// GetMgcpInfo may be asked about any layer: for one of another protocol it returns null instead of
// failing, and callers use that to pick out the MGCP layers.
TEST(MgcpLayer, OtherLayersHaveNoMgcpInfo) {
    const Handle<CLayer> sip =
        DecodeOne(test::UdpFrame(Host("10.0.0.1", 5060), Host("10.0.0.2", 5060),
                                 "OPTIONS sip:a@b SIP/2.0\r\nTo: <sip:a@b>\r\nFrom: <sip:c@d>\r\nCall-ID: "
                                 "1\r\nCSeq: 1 OPTIONS\r\n\r\n"));
    ASSERT_TRUE(sip);
    EXPECT_EQ(sip->GetTypeId(), LayerTypeId::Sip);
    EXPECT_EQ(GetMgcpInfo(*sip), nullptr);
}

TEST(MgcpLayer, UnrecognisedMessageHasNoVerbButKeepsWhatCameBefore) {
    // The first line has the shape of a command but a verb that is not known. The message still
    // becomes an MGCP layer and matches the packet criterion, with None as its verb, so code that
    // switches on the verb has to expect that value.
    const Handle<CLayer> layer = Mgcp("HELLO 1 x MGCP 1.0\r\nC: 5\r\n");
    ASSERT_TRUE(layer);
    EXPECT_EQ(GetMgcpInfo(*layer)->GetVerb(), MgcpVerbId::None);
    EXPECT_TRUE(Matches(*layer, Id::MgcpPackets));
}

// The message has no media description of its own. The media seen inside the block therefore comes
// from the loan, and its end must leave the layer as it was.
TEST(MgcpLayer, LentMediaIsSeenWhileTheLoanLasts) {
    const Handle<CLayer> layer = Mgcp("CRCX 1 aaln/1@gw MGCP 1.0\r\nC: 5\r\n");
    ASSERT_TRUE(layer);
    EXPECT_FALSE(layer->HasMediaChannels());
    {
        // The loan has to be a named object: a temporary would end with this statement, before the
        // checks. The address is one byte for each part, 0x0A000009 being 10.0.0.9.
        const CMgcpMediaLoan loan(layer, {IpAddress::FromIpv4(0x0A000009), 4000});
        EXPECT_TRUE(layer->HasMediaChannels());
        EXPECT_TRUE(Matches(*layer, Id::MgcpMediaEndpoint, "10.0.0.9:4000"));
        EXPECT_EQ(layer->CreateCallMessage(CallMessageMode::Flow)->mediaEndpoints.size(), 1U);
    }
    // The closing brace above has ended the loan, so neither the media flag nor the lent port may
    // be found now.
    EXPECT_FALSE(layer->HasMediaChannels());
    EXPECT_FALSE(Matches(*layer, Id::MgcpSdpPortNumber, "4000"));
}

// The verbs, transactions and endpoints of a real capture, as tshark reads them.
TEST(MgcpLayer, RealCaptureAgreesWithTshark) {
    SKIP_WITHOUT_CAPTURES();
    CFrameDatabase& database = CFrameDatabase::Instance();
    // Frame numbers are taken from positions in the shared store, so it has to be empty before the
    // import.
    database.Clear();
    const std::filesystem::path path = test::RealCapture("mgcp/mgcp.pcap");
    ASSERT_EQ(database.ImportFile({&path, 1}), FileErrorCode::None);
    // A list in store order, compared as a whole at the end, so a missing, extra or misplaced
    // message fails as well as a wrong one.
    std::vector<std::string> seen;
    for (std::uint32_t index = 0; index < database.GetStore().GetCount(); ++index) {
        const LayerHandle layer = database.GetStore().GetAt(index);
        if (const CMgcpInfo* info = GetMgcpInfo(*layer)) {
            // The verb or the response code stands first in the summary.
            std::string_view summary = layer->GetName();
            // Takes off the first six characters without looking at them, so it relies on MGCP
            // summaries starting with this prefix.
            summary.remove_prefix(std::string_view("MGCP->").size());
            // The word ends at the first space. Without one, find returns npos and substr takes
            // the whole rest, as for "CRCX". A response gets an empty endpoint, so its entry ends
            // in a space, as in "4 510 1 ".
            seen.push_back(std::to_string(index + 1) + " " +
                           std::string(summary.substr(0, summary.find(' '))) + " " +
                           info->GetTransactionId() + " " +
                           (info->GetVerb() == MgcpVerbId::Response ? "" : info->GetEndpointId()));
        }
    }
    database.Clear();
    // Gaps in the numbers, such as 5 and 6, are frames whose layer has no MGCP info. Frames 27 to
    // 29 carry the same command and transaction and still count as three messages.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "3 RQNT 1 *@gateway44.myplace.com",
                        "4 510 1 ",
                        "7 RSIP 31656860 *@gateway44.myplace.com",
                        "8 200 31656860 ",
                        "9 RQNT 1 *@gateway44.myplace.com",
                        "10 510 1 ",
                        "11 RQNT 2 *@gateway44.myplace.com",
                        "12 510 2 ",
                        "15 RSIP 262662134 *@vg224",
                        "16 200 262662134 ",
                        "17 RSIP 262662136 *@vg224",
                        "18 200 262662136 ",
                        "19 RQNT 80 AALN/S2/1@vg224",
                        "20 200 80 ",
                        "21 AUEP 81 AALN/S2/1@vg224",
                        "22 200 81 ",
                        "23 NTFY 262662138 *@vg224",
                        "24 200 262662138 ",
                        "25 RSIP 262662135 *@vg224",
                        "26 200 262662135 ",
                        "27 RQNT 1 *@gateway44.myplace.com",
                        "28 RQNT 1 *@gateway44.myplace.com",
                        "29 RQNT 1 *@gateway44.myplace.com",
                    }));
}

}  // namespace
}  // namespace tamsor
