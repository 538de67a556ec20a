// The MEGACO criteria, asked of decoded text messages, at each level of the message's tree.
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/layers/filter/criterion_rows.h"
#include "tests/support/packets/megaco_messages.h"

namespace tamsor::test {
namespace {

using Id = FilterCriterionId;

const Host kController{"10.0.0.1", 2944};
const Host kGateway{"10.0.0.2", 2944};

Scene Megaco(std::string_view text) {
    return Frames({Eth(UdpFrame(kController, kGateway, "MEGACO/1 [10.0.0.1]:2944\n" + std::string(text)))});
}

// One request with one command in context 5.
Scene Command(std::string_view command) {
    return Megaco("T=1{C=5{" + std::string(command) + "}}");
}

Scene AddWithMedia(std::string_view address, std::string_view port) {
    return Megaco(
        "Transaction = 10 { Context = $ { Add = tdm/1 { Media { Stream = 1 { Local {\nv=0\nc=IN IP4 " +
        std::string(address) + "\nm=audio " + std::string(port) + " RTP/AVP 0\n} } } } } }");
}

// The binary encoding, on its own port.
Scene Binary(const Packet& message) {
    return Frames({Eth(UdpFrame({"10.0.0.1", 2945}, {"10.0.0.2", 2945}, message))});
}

// Over TCP a TPKT header stands before each message.
Scene OverTcp(std::string_view text) {
    return Frames({Eth(TcpFrame(
        {"10.0.0.1", 40000}, kGateway,
        PacketWriter().U8(3).U8(0).U16(static_cast<std::uint32_t>(text.size() + 4)).Add(text).Get()))});
}

CriterionRow CommandKind(Id id, std::string_view command, std::string_view otherCommand) {
    return {id, "1", Command(command), Command(otherCommand)};
}

}  // namespace

const std::vector<CriterionRow>& MegacoCriterionRows() {
    static const std::vector<CriterionRow> rows = {
        {Id::MegacoPackets, "1", Command("A=t1"),
         Frames({Eth(UdpFrame(kController, {"10.0.0.2", 2427}, "hello"))})},
        {Id::MegacoTransactionId, "1", Command("A=t1"), Megaco("T=2{C=5{A=t1}}")},
        {Id::MegacoTerminationId, "t1", Command("A=t1"), Command("A=t2")},
        {Id::MegacoContextId, "5", Command("A=t1"), Megaco("T=1{C=6{A=t1}}")},
        // An error of the message, of a transaction, of a context and of a command.
        {Id::MegacoError, "1", Megaco("ER=402{\"Unauthorized\"}"), Command("A=t1")},
        {Id::MegacoError, "1", Megaco("P=1{ER=500{}}"), Megaco("P=1{C=5{A=t1}}")},
        {Id::MegacoError, "1", Megaco("P=1{C=5{A=t1,ER=501{}}}")},
        {Id::MegacoError, "1", Megaco("P=1{C=5{A=t1{ER=502{}}}}")},
        {Id::MegacoErrorCode, "402", Megaco("ER=402{\"Unauthorized\"}"), Megaco("ER=403{\"Forbidden\"}")},
        {Id::MegacoErrorCode, "500", Megaco("P=1{ER=500{}}"), Megaco("P=1{ER=510{}}")},
        {Id::MegacoErrorCode, "501", Megaco("P=1{C=5{A=t1,ER=501{}}}"), Megaco("P=1{C=5{A=t1}}")},
        {Id::MegacoErrorCode, "502", Megaco("P=1{C=5{A=t1{ER=502{}}}}"), Megaco("P=1{C=5{A=t1{ER=503{}}}}")},
        CommandKind(Id::MegacoServiceChange, "SC=ROOT{SV{MT=RS,RE=\"901\"}}", "A=t1"),
        CommandKind(Id::MegacoAdd, "A=t1", "S=t1"),
        CommandKind(Id::MegacoSubtract, "S=t1", "A=t1"),
        CommandKind(Id::MegacoModify, "MF=t1", "A=t1"),
        CommandKind(Id::MegacoMove, "MV=t1", "A=t1"),
        CommandKind(Id::MegacoAudit, "AV=t1", "A=t1"),
        CommandKind(Id::MegacoNotify, "N=t1{OE=1{al/of}}", "A=t1"),
        {Id::MegacoResponse, "1", Megaco("P=1{C=5{A=t1}}"), Command("A=t1")},
        {Id::MegacoAdd, "1", Binary(BinaryMegacoRequest(10, {{kMegacoChooseContext, {{0, {0x01, 0x02}}}}})),
         Binary(BinaryMegacoRequest(10, {{kMegacoChooseContext, {{3, {0x01, 0x02}}}}}))},
        {Id::MegacoTerminationId, "258",
         Binary(BinaryMegacoRequest(10, {{kMegacoChooseContext, {{0, {0x01, 0x02}}}}})),
         Binary(BinaryMegacoRequest(10, {{kMegacoChooseContext, {{0, {0x01, 0x03}}}}}))},
        {Id::MegacoResponse, "1", Binary(BinaryMegacoReply(10, {{5, {{0, {0x01}}}}})),
         Binary(BinaryMegacoRequest(10, {{5, {{0, {0x01}}}}}))},
        {Id::MegacoContextId, "5", OverTcp("!/1 x\nP=10{C=5{A=t1}}"), OverTcp("!/1 x\nP=10{C=6{A=t1}}")},
        // The long forms of the keywords.
        {Id::MegacoResponse, "1", Megaco("Reply = 1 { Context = 5 { Add = t1 } }"),
         Megaco("Transaction = 1 { Context = 5 { Add = t1 } }")},
        {Id::MegacoErrorCode, "501", Megaco("Reply = 1 { Context = 5 { Add = t1, Error = 501 { } } }"),
         Megaco("Reply = 1 { Context = 5 { Add = t1, Error = 502 { } } }")},
        {Id::MegacoServiceChange, "1",
         Megaco("Transaction = 9998 { Context = - { ServiceChange = ROOT { Services { Method = Restart, "
                "ServiceChangeAddress = 55555, Profile = ResGW/1 } } } }"),
         Megaco("Transaction = 9998 { Context = - { Notify = ROOT { ObservedEvents = 1 { al/of } } } }")},
        {Id::MegacoAudit, "1",
         Megaco("Transaction = 9 { Context = - { AuditCapability = t1 { Audit { Media } } } }"),
         Megaco("Transaction = 9 { Context = - { Modify = t1 } }")},
        {Id::MegacoMediaEndpoint, "10.0.0.7:3456", AddWithMedia("10.0.0.7", "3456"), Command("A=t1")},
        {Id::MegacoSdpIpAddress, "10.0.0.7", AddWithMedia("10.0.0.7", "3456"),
         AddWithMedia("10.0.0.8", "3456")},
        {Id::MegacoSdpPortNumber, "3456", AddWithMedia("10.0.0.7", "3456"), AddWithMedia("10.0.0.7", "3458")},
    };
    return rows;
}

namespace {

TEST(MegacoCriteria, EachHoldsOnItsMessageAndNotOnAnother) {
    CheckRows(MegacoCriterionRows());
}

}  // namespace
}  // namespace tamsor::test
