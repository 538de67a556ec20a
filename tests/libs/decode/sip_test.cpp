/*
 * Decodes SIP messages, written out here, built by SipDialog or read from capture files, and
 * checks their records, summary, malformed mark and detail text. DecodeSip puts one message into a
 * UDP frame and decodes it with a new DecodedFrames, so no state passes from case to case. TextOf
 * and SipIds then reduce the result to one field's text or to the ids behind the addresses and
 * ports. The tests go from header fields and start lines to session descriptions and multipart
 * bodies, and end with the RFC 4475 messages, which are skipped where the captures are absent.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <regex>

#include "libs/decode/sip/sdp.h"
#include "tests/libs/decode/decoded_frames.h"
#include "tests/support/packets/sip_messages.h"
#include "tests/support/test_environment.h"

namespace tamsor::test {
namespace {

using enum FieldId;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsSupersetOf;

const Host kClient("192.0.2.1", 5060);
const Host kServer("192.0.2.2", 5060);

// Only the first result is returned, so a message has to give at least one; front() of an empty
// result is undefined.
Decoded DecodeSip(std::string_view message, const Host& from = kClient, const Host& to = kServer) {
    DecodedFrames frames;
    return frames.Decode(UdpFrame(from, to, message)).front();
}

// "(none)" keeps a field that was not recorded apart from one that was recorded with an empty
// text.
std::string TextOf(const Decoded& decoded, FieldId id) {
    const std::optional<Field> field = decoded.Find(id);
    return field ? field->text : "(none)";
}

// Behind the four records of the addresses and ports.
std::vector<FieldId> SipIds(const Decoded& decoded) {
    // A decode with four records or fewer gives an empty list, so a comparison fails cleanly
    // instead of reading past the end.
    const std::vector<FieldId> ids = decoded.Ids();
    return ids.size() > 4 ? std::vector<FieldId>(ids.begin() + 4, ids.end()) : std::vector<FieldId>{};
}

TEST(SipDecode, CompactAndFoldedHeadersGiveTheirValuesOnOneLine) {
    // Mixes compact names, odd case, a blank before the colon and folded lines. A line break with
    // the blanks after it becomes one blank, and a fold before the value starts leaves nothing.
    const Decoded decoded = DecodeSip(
        "INVITE sip:bob@example.com SIP/2.0\r\n"
        "TO :\r\n sip:bob@example.com ;\r\n  tag = 9\r\n"
        "f: <sip:alice@example.com>;tag=1\r\n"
        "I: folded.1@example.com\r\n"
        "cseq: 0009\r\n  INVITE\r\n"
        "l: 0\r\n\r\n");
    EXPECT_THAT(SipIds(decoded),
                ElementsAre(Sip, SipInvite, SipRequestUri, SipTo, SipFrom, SipCallId, SipCSeq));
    EXPECT_EQ(TextOf(decoded, SipRequestUri), "sip:bob@example.com");
    // Only the fold is reduced: the blanks around "=" belong to the line itself and stay.
    EXPECT_EQ(TextOf(decoded, SipTo), "sip:bob@example.com ; tag = 9");
    EXPECT_EQ(TextOf(decoded, SipFrom), "<sip:alice@example.com>;tag=1");
    EXPECT_EQ(TextOf(decoded, SipCallId), "folded.1@example.com");
    // The number is kept as text, with its leading zeros.
    EXPECT_EQ(TextOf(decoded, SipCSeq), "0009 INVITE");
    EXPECT_EQ(decoded.summary, "ETH->IP->UDP->SIP->INVITE");

    // Fields of long names fold alike, behind a tab as behind a blank and after a bare line feed, and
    // lose the blanks at the end of their last line.
    const Decoded longNames = DecodeSip(
        "INVITE sip:bob@example.com SIP/2.0\n"
        "From: <sip:alice@example.com>\n\t;tag=1\n"
        "To: <sip:bob@example.com>\r\n"
        "Call-ID: folded.2@example.com \t\r\n"
        "CSeq: 10\r\n\tINVITE\r\n"
        "Content-Length: 0\r\n\r\n");
    EXPECT_EQ(TextOf(longNames, SipFrom), "<sip:alice@example.com> ;tag=1");
    EXPECT_EQ(TextOf(longNames, SipTo), "<sip:bob@example.com>");
    EXPECT_EQ(TextOf(longNames, SipCallId), "folded.2@example.com");
    EXPECT_EQ(TextOf(longNames, SipCSeq), "10 INVITE");
    EXPECT_FALSE(longNames.isMalformed);
}

// A field name is a token (RFC 3261, 7.3.1), with blanks allowed around it: a line whose name is none
// is no header field, and the first real To that follows is the message's.
TEST(SipDecode, OnlyTokensBeforeTheColonNameAHeaderField) {
    struct NameCase {
        std::string_view line;
        // False also means that the line marks the whole message as malformed.
        bool isField;
    };
    const NameCase cases[] = {
        {"To: <sip:x@example.com>", true},    {"  To \t: <sip:x@example.com>", true},
        {"t:<sip:x@example.com>", true},      {"To x: <sip:x@example.com>", false},
        {"<To>: <sip:x@example.com>", false}, {": <sip:x@example.com>", false},
        {"To <sip:x@example.com>", false},    {"T\x80o: <sip:x@example.com>", false},
        {"Tó: <sip:x@example.com>", false},
    };
    for (const NameCase& row : cases) {
        SCOPED_TRACE(row.line);
        const Decoded decoded =
            DecodeSip("OPTIONS sip:bob@example.com SIP/2.0\r\n" + std::string(row.line) +
                      "\r\nTo: second\r\nFrom: a\r\nCall-ID: c\r\nCSeq: 1 OPTIONS\r\n\r\n");
        // The tested line stands before "To: second". If it is a field, its value wins over the
        // later To; if not, the later one is the first real To. The repeated To alone does not
        // mark the message.
        EXPECT_EQ(TextOf(decoded, SipTo), row.isField ? "<sip:x@example.com>" : "second");
        EXPECT_EQ(decoded.isMalformed, !row.isField);
    }

    // Other fields: a name of any of the token characters and of any length, shorter or longer than the
    // sixteen bytes that a name's start is read in, and one character outside the tokens anywhere in it.
    const NameCase others[] = {
        {"X-Long.Name_With!All%Token*Chars+`'~: v", true},
        {"Abcdefghijklmno: v", true},
        {"Abcdefghijklmnop: v", true},
        {"Abcdefghijklmnopqrstuvwxyz0123456789: v", true},
        {"0-9.A!B%C*D_E+F`G'H~: v", true},
        {"Abcdefghijklmnop@: v", false},
        {"Abcdefghijklmno\x80: v", false},
        {"Abc-def ghijklmnop: v", false},
        {"Abc/def: v", false},
        {"Abcdefghijklmnop \t: v", true},
        // Next to the letters and digits, within the first sixteen bytes.
        {"Ab@c: v", false},
        {"Ab[c: v", false},
        {"Ab{c: v", false},
        {"Ab,c: v", false},
        {"Ab\x7F-c: v", false},
        {"Ab`c: v", true},
    };
    // Fifteen letters put the colon at the sixteenth byte and sixteen letters put it just behind,
    // so both sides of that border are tried, with a bad character at the sixteenth and
    // seventeenth byte too. "@", "[" and "{" are the neighbours of A, Z and z in ASCII; "`" comes
    // just before a but is a token character. The hyphen after \x7F also ends the escape, which
    // would otherwise take the c as a hex digit.
    for (const NameCase& row : others) {
        SCOPED_TRACE(row.line);
        const Decoded decoded =
            DecodeSip("OPTIONS sip:bob@example.com SIP/2.0\r\n" + std::string(row.line) +
                      "\r\nTo: second\r\nFrom: a\r\nCall-ID: c\r\nCSeq: 1 OPTIONS\r\n\r\n");
        // None of these names is To, so the later To is found whether or not the line before it is
        // a field.
        EXPECT_EQ(TextOf(decoded, SipTo), "second");
        EXPECT_EQ(decoded.isMalformed, !row.isField);
    }

    // The last field may end the datagram without a line end, in fewer bytes than are read at once.
    const Decoded unended = DecodeSip(
        "OPTIONS sip:bob@example.com SIP/2.0\r\nTo: a\r\nFrom: b\r\n"
        "Call-ID: c\r\nCSeq:  2 OPTIONS ");
    // The blanks on both sides of the value are dropped, even at the very end of the datagram.
    EXPECT_EQ(TextOf(unended, SipCSeq), "2 OPTIONS");
    EXPECT_FALSE(unended.isMalformed);
}

// Field names compare without regard to case (RFC 3261, 7.3.1), and only whole: a name one character off,
// or longer, is some other field.
TEST(SipDecode, HeaderNamesMatchInAnyCaseAndOnlyWhole) {
    struct NameCase {
        std::string_view line;
        // The record that the line would give if its name matched; a near miss leaves it at
        // "(none)".
        FieldId id;
        std::string_view text;
    };
    const NameCase cases[] = {
        {"tO: a", SipTo, "a"},
        {"TO: a", SipTo, "a"},
        {"Tp: a", SipTo, "(none)"},
        {"T: a", SipTo, "a"},
        {"fROM: b", SipFrom, "b"},
        {"Frim: b", SipFrom, "(none)"},
        {"Fro: b", SipFrom, "(none)"},
        {"cAlL-iD: c", SipCallId, "c"},
        {"Call-IE: c", SipCallId, "(none)"},
        {"Call_ID: c", SipCallId, "(none)"},
        {"Call.ID: c", SipCallId, "(none)"},
        {"Call-IDs: c", SipCallId, "(none)"},
        {"XCall-ID: c", SipCallId, "(none)"},
        {"CSEQ: 7 OPTIONS", SipCSeq, "7 OPTIONS"},
        {"CSeqq: 7 OPTIONS", SipCSeq, "(none)"},
        {"DSeq: 7 OPTIONS", SipCSeq, "(none)"},
    };
    for (const NameCase& row : cases) {
        SCOPED_TRACE(row.line);
        // The line is the only one of the four fields in its message, so no other line can supply
        // the value. The mark is not checked, because the other headers are missing anyway.
        const Decoded decoded = DecodeSip("OPTIONS sip:bob@example.com SIP/2.0\r\n" + std::string(row.line) +
                                          "\r\nContent-Length: 0\r\n\r\n");
        EXPECT_EQ(TextOf(decoded, row.id), row.text);
    }

    // The body's fields: a Content-Length beyond the body marks the message, and a description is read
    // only under its own Content-Type.
    struct BodyCase {
        std::string_view length;
        std::string_view type;
        // Expected only if the length field is recognised, as the body has far fewer than 999
        // bytes.
        bool isCutShort;
        bool hasMedia;
    };
    const BodyCase bodies[] = {
        {"CONTENT-length: 999", "content-TYPE: application/sdp", true, true},
        {"l: 999", "C: application/sdp", true, true},
        {"Content-Lengtx: 999", "Content-Typf: application/sdp", false, false},
        {"Content-Length-: 999", "Content-Types: application/sdp", false, false},
        {"Content+Length: 999", "Content Type: application/sdp", false, false},
    };
    const std::string sdp = AudioSdp({"10.1.1.1", 30000});
    for (const BodyCase& row : bodies) {
        SCOPED_TRACE(row.length);
        const Decoded decoded = DecodeSip(
            "INVITE sip:bob@example.com SIP/2.0\r\nTo: a\r\nFrom: b\r\n"
            "Call-ID: c\r\nCSeq: 1 INVITE\r\n" +
            std::string(row.type) + "\r\n" + std::string(row.length) + "\r\n\r\n" + sdp);
        // Looks for this one message instead of isMalformed: "Content Type" has a blank in its
        // name and marks the message for a reason of its own.
        EXPECT_EQ(decoded.Describe().find("shorter than its Content-Length") != std::string::npos,
                  row.isCutShort);
        EXPECT_EQ(TextOf(decoded, MediaPort), row.hasMedia ? "30000" : "(none)");
    }
}

TEST(SipDecode, StartLinesGiveMethodsAndResponseCodes) {
    struct StartCase {
        std::string_view line;
        FieldId method;
        // The last part of the summary: the method as sent, or the response code with its reason.
        std::string_view summary;
    };
    const StartCase cases[] = {
        {"ACK sip:b@x SIP/2.0", SipAck, "ACK"},
        {"BYE sip:b@x SIP/2.0", SipBye, "BYE"},
        {"CANCEL sip:b@x SIP/2.0", SipCancel, "CANCEL"},
        {"REGISTER sip:x SIP/2.0", SipRegister, "REGISTER"},
        {"OPTIONS sip:b@x SIP/2.0", SipOptions, "OPTIONS"},
        {"SUBSCRIBE sip:b@x SIP/2.0", SipSubscribe, "SUBSCRIBE"},
        {"NOTIFY sip:b@x SIP/2.0", SipNotify, "NOTIFY"},
        {"PRACK sip:b@x SIP/2.0", SipPrack, "PRACK"},
        {"UPDATE sip:b@x SIP/2.0", SipUpdate, "UPDATE"},
        {"REFER sip:b@x SIP/2.0", SipRefer, "REFER"},
        {"INFO sip:b@x SIP/2.0", SipInfo, "INFO"},
        {"NEWMETHOD sip:b@x SIP/2.0", SipOtherMethod, "NEWMETHOD"},
        {"SIP/2.0 180 Ringing", SipResponse, "180 Ringing"},
        {"SIP/2.0 100 ", SipResponse, "100"},
        // First words that are read by a walk rather than at a glance.
        {"ABCDEFGHIJKLMNOP sip:b@x SIP/2.0", SipOtherMethod, "ABCDEFGHIJKLMNOP"},
        {"NEW.METHOD sip:b@x SIP/2.0", SipOtherMethod, "NEW.METHOD"},
        {"INVITE-2 sip:b@x SIP/2.0", SipOtherMethod, "INVITE-2"},
        {"INVITE\tsip:b@x SIP/2.0", SipInvite, "INVITE"},
        {"SIP/2.0  200  OK", SipResponse, "200 OK"},
        {"sip/2.0 200 OK", SipResponse, "200 OK"},
    };
    for (const StartCase& row : cases) {
        SCOPED_TRACE(row.line);
        // The method X of the CSeq does not match the start line, and that alone must not mark the
        // message.
        const Decoded decoded =
            DecodeSip(std::string(row.line) + "\r\nCall-ID: c\r\nTo: t\r\nFrom: f\r\nCSeq: 1 X\r\n\r\n");
        // Stops the test before index 1 is read from a shorter list. Index 0 is the Sip record and
        // index 1 the kind of message.
        ASSERT_GE(SipIds(decoded).size(), 2u);
        EXPECT_EQ(SipIds(decoded)[1], row.method);
        // Blanks are evened out on the way: "SIP/2.0 100 " has no reason and ends in "100", and
        // two blanks before "OK" become one.
        EXPECT_EQ(decoded.summary, "ETH->IP->UDP->SIP->" + std::string(row.summary));
        EXPECT_FALSE(decoded.isMalformed);
    }
    // The code is recorded even when no header field follows the start line.
    EXPECT_EQ(TextOf(DecodeSip("SIP/2.0 486 Busy Here\r\n\r\n"), SipResponseCode), "486");
}

TEST(SipDecode, RequestLinesSplitAtTheirLastBlank) {
    // The version is taken from the end of the line and the URI is what lies between it and the
    // method. So "INVITE a b SIP/2.0" gives "a b", which is marked for its blank, while "INVITE
    // SIP/2.0" has nothing left for a URI. A blank at the end of the line or a doubled one before
    // the version does no harm.
    struct RequestCase {
        std::string_view line;
        // "(none)" where the line is no request line.
        std::string_view uri;
        // Apart from uri, since a URI can be recorded and the message still marked, as with
        // version 2.1.
        bool isMalformed;
    };
    const RequestCase cases[] = {
        {"INVITE sip:b@x SIP/2.0", "sip:b@x", false}, {"INVITE sip:b@x  SIP/2.0 ", "sip:b@x", false},
        {"INVITE sip:b@x sip/2.0", "sip:b@x", false}, {"INVITE sip:b@x;a=1 SIP/2.0", "sip:b@x;a=1", false},
        {"INVITE a b SIP/2.0", "a b", true},          {"INVITE sip:b@x SIP/2.1", "sip:b@x", true},
        {"INVITE sip:b@x XSIP/2.0", "(none)", true},  {"INVITE SIP/2.0", "(none)", true},
        {"INVITE  SIP/2.0", "(none)", true},          {"I SIP/2.0", "(none)", true},
        {"INV@ITE sip:b@x SIP/2.0", "(none)", true},
    };
    for (const RequestCase& row : cases) {
        SCOPED_TRACE(row.line);
        const Decoded decoded =
            DecodeSip(std::string(row.line) + "\r\nCall-ID: c\r\nTo: t\r\nFrom: f\r\nCSeq: 1 X\r\n\r\n");
        EXPECT_EQ(TextOf(decoded, SipRequestUri), row.uri);
        EXPECT_EQ(decoded.isMalformed, row.isMalformed);
    }
}

// A blank, a tab or a "<" inside the Request-URI, at every place of URIs shorter and longer than the
// words in which they are looked for.
TEST(SipDecode, ARequestUriWithABlankATabOrAnAngleBracketInsideIsMarked) {
    // The URI needs no scheme here: a run of plain letters is not marked, so a mark comes from the
    // delimiter alone.
    const auto decode = [](const std::string& uri) {
        return DecodeSip("INVITE " + uri + " SIP/2.0\r\nCall-ID: c\r\nTo: t\r\nFrom: f\r\nCSeq: 1 X\r\n\r\n");
    };
    for (std::size_t size = 1; size <= 26; ++size) {
        const std::string clean(size, 'u');
        EXPECT_FALSE(decode(clean).isMalformed) << size;
        // Leaves out the first and last byte, where a blank would join the blanks that separate
        // the URI from its neighbours. Sizes 1 and 2 have no inner place, and size 3 has only
        // place 1.
        for (std::size_t place = 1; place + 1 < size; ++place) {
            for (const char delimiter : {' ', '\t', '<'}) {
                std::string uri = clean;
                uri[place] = delimiter;
                // The delimiter is printed as a number, because a blank or a tab could not be seen
                // in the output.
                EXPECT_TRUE(decode(uri).isMalformed)
                    << size << " bytes, " << int{delimiter} << " at " << place;
            }
        }
    }
}

TEST(SipDecode, KeepAlivesAndDamagedMessagesAreSipButNoRequestOrResponse) {
    // Nothing but line ends: still SIP by its records, with a summary of its own.
    const Decoded keepAlive = DecodeSip("\r\n\r\n");
    EXPECT_THAT(SipIds(keepAlive), ElementsAre(Sip, UnrecognisedMessage));
    EXPECT_EQ(keepAlive.summary, "ETH->IP->UDP->SIP->Keep-alive");

    // The version stands in the middle, so the line is neither a response, which starts with it,
    // nor a request, which ends with it. The header fields are read all the same, and the Call-ID
    // comes before the unrecognised record.
    const Decoded damaged = DecodeSip("HELLO SIP/2.0 THERE\r\nCall-ID: damaged\r\n\r\n");
    EXPECT_THAT(SipIds(damaged), ElementsAre(Sip, SipCallId, UnrecognisedMessage));
    EXPECT_TRUE(damaged.isMalformed);
}

TEST(SipDecode, MissingHeadersAndBadLengthsAreMarked) {
    // Claims 99 bytes for a body of five and has no Call-ID, so two faults have to be named side
    // by side.
    const Decoded decoded = DecodeSip("OPTIONS sip:x SIP/2.0\r\nContent-Length: 99\r\n\r\nshort");
    EXPECT_TRUE(decoded.isMalformed);
    const std::string text = decoded.Describe();
    EXPECT_THAT(text, HasSubstr("Call-ID is missing"));
    EXPECT_THAT(text, HasSubstr("The body is shorter than its Content-Length"));
}

TEST(SipDecode, SdpGivesAddressesPortsAndMappedEncodings) {
    SipDialog dialog;
    // Type 0 is listed without an rtpmap line and gives no mapping. The value 0 expected below
    // comes from type 98, which is mapped to PCMU.
    const std::string body =
        AudioSdp({"10.1.1.1", 30000}, "0 96 97 98 101",
                 {"96 G726-32/8000", "97 AAL2-G726-16/8000", "98 PCMU/8000", "101 telephone-event/8000"});
    const Decoded decoded = DecodeSip(dialog.Request("INVITE", body));
    EXPECT_EQ(TextOf(decoded, MediaAddress), "10.1.1.1");
    EXPECT_EQ(TextOf(decoded, MediaPort), "30000");
    // AAL2 packing has slots of its own; a name without a slot still gives its clock.
    EXPECT_THAT(decoded.ValuesOf(MappedEncoding), ElementsAre(130u, 136u, 0u, decode::kUnlistedEncoding));
    // Types and clocks go into one list to show that each clock follows its own payload type.
    std::vector<std::string> mapped;
    for (const Field& field : decoded.fields) {
        if (field.id == MappedPayloadType || field.id == MappedClockRate) {
            mapped.push_back(field.text);
        }
    }
    EXPECT_THAT(mapped, ElementsAre("96", "8000", "97", "8000", "98", "8000", "101", "8000"));
}

// RFC 4566, 5: a description is a session part and media parts, each media part from its "m=" line to
// the next; a "c=" line of the session holds for every media part without one of its own, and several
// descriptions may follow one another. The records keep the order of their lines.
TEST(SipDecode, SdpOfSeveralPartsAndDescriptionsGivesItsRecordsInTheOrderOfTheLines) {
    SipDialog dialog;
    // The indented rtpmap line still counts. The second audio part has its own address, recorded
    // after its port because its line comes later. The "o=" addresses give no records, and the
    // "/127" is cut from the last address. The second "v=0" starts a new description.
    const std::string body =
        "v=0\r\no=- 1 1 IN IP4 10.1.1.1\r\ns=-\r\nc=IN IP4 10.1.1.1\r\nt=0 0\r\n"
        "m=audio 30000 RTP/AVP 0 96\r\n"
        "  a=rtpmap:96 G726-32/8000\r\n"
        "m=audio 30002 RTP/AVP 8\r\n"
        "c=IN IP6 2001:db8::7\r\n"
        "m=image 30004 udptl t38\r\n"
        "v=0\r\no=- 2 2 IN IP4 10.1.1.9\r\ns=-\r\nt=0 0\r\n"
        "m=audio 30006 RTP/AVP 18\r\n"
        "c=IN IP4 10.1.1.9/127\r\n";
    const Decoded decoded = DecodeSip(dialog.Request("INVITE", body));
    std::vector<std::pair<FieldId, std::string>> records;
    for (const Field& field : decoded.fields) {
        // Both address kinds and both port kinds are kept in one list, since the test is about
        // their order among each other.
        if (field.id == MediaAddress || field.id == MediaAddressIpv6 || field.id == MediaPort ||
            field.id == FaxPortUdp || field.id == MappedPayloadType) {
            records.emplace_back(field.id, field.text);
        }
    }
    using Record = std::pair<FieldId, std::string>;
    EXPECT_THAT(records, ElementsAre(Record(MediaAddress, "10.1.1.1"), Record(MediaPort, "30000"),
                                     Record(MappedPayloadType, "96"), Record(MediaPort, "30002"),
                                     Record(MediaAddressIpv6, "2001:db8::7"), Record(FaxPortUdp, "30004"),
                                     Record(MediaPort, "30006"), Record(MediaAddress, "10.1.1.9")));
    EXPECT_FALSE(decoded.isMalformed);
    // The detail decode heads each media part of its own.
    const std::string text = decoded.Describe();
    std::size_t headings = 0;
    // Searching on from one character behind the last hit finds the next heading and ends the loop
    // at npos.
    for (std::size_t at = text.find("Media description"); at != std::string::npos;
         at = text.find("Media description", at + 1)) {
        ++headings;
    }
    // Three media parts in the first description and one in the second.
    EXPECT_EQ(headings, 4u);
}

TEST(SipDecode, FaxDescriptionsGiveFaxPortsByTheirTransport) {
    SipDialog dialog;
    // The two parts are appended to the finished description, which therefore has to end with a
    // line end.
    std::string body = FaxSdp({"10.1.1.1", 40000}) + "m=image 40002 tcptl t38\r\nm=audio 40004 RTP/AVP 0\r\n";
    const Decoded decoded = DecodeSip(dialog.Request("INVITE", body));
    std::vector<std::pair<FieldId, std::string>> ports;
    for (const Field& field : decoded.fields) {
        if (field.id == FaxPortUdp || field.id == FaxPortTcp || field.id == MediaPort) {
            ports.emplace_back(field.id, field.text);
        }
    }
    // "udptl" and "tcptl" decide between the two fax records, and the audio part after them is
    // still an ordinary media port.
    EXPECT_THAT(ports, ElementsAre(std::pair(FaxPortUdp, std::string("40000")),
                                   std::pair(FaxPortTcp, std::string("40002")),
                                   std::pair(MediaPort, std::string("40004"))));
}

TEST(SipDecode, MultipartBodiesAreSearchedForSdp) {
    SipDialog dialog;
    // Set before Request builds the message. The quotes belong to the header value, not to the
    // boundary, which stands in the body without them.
    dialog.contentType = "multipart/mixed; boundary=\"unique-boundary-1\"";
    // The second part holds a single byte that is no session description; it must neither hide the
    // first part nor mark the message.
    const std::string body = "--unique-boundary-1\r\nContent-Type: application/sdp\r\n\r\n" +
                             AudioSdp({"10.1.1.7", 31000}) +
                             "\r\n--unique-boundary-1\r\nContent-Type: application/isup\r\n\r\n"
                             "\x11\r\n--unique-boundary-1--\r\n";
    const Decoded decoded = DecodeSip(dialog.Request("INVITE", body));
    EXPECT_EQ(TextOf(decoded, MediaAddress), "10.1.1.7");
    EXPECT_EQ(TextOf(decoded, MediaPort), "31000");
    EXPECT_FALSE(decoded.isMalformed);
    EXPECT_THAT(decoded.Describe(), HasSubstr("Body part"));
}

// The first Call-ID header of a message as the file has it.
std::string CallIdOf(const std::string& message) {
    // Finds the value without the decoder, so the two can be compared. It takes the long or
    // compact name in any case at the start of a line and captures up to the line end, without
    // following a fold. A message with no such line gives an empty string.
    static const std::regex kCallId(R"((?:^|\n)(?:[Cc][Aa][Ll][Ll]-[Ii][Dd]|[Ii])[ \t]*:[ \t]*([^\r\n]*))");
    std::smatch match;
    return std::regex_search(message, match, kCallId) ? std::string(match[1]) : "";
}

TEST(SipDecode, TortureMessagesDecodeAndRedecodeWithTheirCallIds) {
    // Has to come first, as directory_iterator throws when the directory does not exist.
    SKIP_WITHOUT_CAPTURES();
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(RealCapture("malformed/rfc4475"))) {
        const std::string message = ReadFile(entry.path());
        SCOPED_TRACE(entry.path().filename().string());
        const Decoded decoded = DecodeSip(message);
        // Even a damaged message gives the Sip record and at least one more.
        ASSERT_GE(SipIds(decoded).size(), 2u);
        EXPECT_EQ(SipIds(decoded)[0], Sip);
        // Messages without a Call-ID line are left out of this one check and still go through the
        // others.
        if (const std::string callId = CallIdOf(message); !callId.empty()) {
            EXPECT_EQ(TextOf(decoded, SipCallId), callId);
        }
        const std::string text = decoded.Describe();
        EXPECT_THAT(text, HasSubstr("---- packet: SIP ----"));
        EXPECT_THAT(text, HasSubstr("---- end of packet: SIP ----"));
        // Describing the same result twice has to give the same text, so the first call may leave
        // nothing behind that changes the second.
        EXPECT_EQ(text, decoded.Describe());
        ++count;
    }
    // Without this, an empty or partly filled directory would pass unnoticed. It has to change
    // along with the set of files.
    EXPECT_EQ(count, 49);
}

TEST(SipDecode, TortureMessagesThatAreWellFormedAreNotMarked) {
    SKIP_WITHOUT_CAPTURES();
    // Messages that RFC 4475 calls valid, however odd they look.
    for (const std::string_view name :
         {"wsinv.dat", "intmeth.dat", "esc01.dat", "escnull.dat", "lwsdisp.dat", "longreq.dat", "dblreq.dat",
          "semiuri.dat", "transports.dat", "mpart01.dat", "noreason.dat", "unreason.dat"}) {
        SCOPED_TRACE(name);
        const Decoded decoded = DecodeSip(ReadFile(RealCapture("malformed/rfc4475") / name));
        // The description is built for the output only when the check fails.
        EXPECT_FALSE(decoded.isMalformed) << decoded.Describe();
        // Index 1 must be a request method or a response, not the record for a start line that
        // could not be read.
        EXPECT_NE(SipIds(decoded)[1], UnrecognisedMessage);
    }
}

}  // namespace
}  // namespace tamsor::test
