// Every prefix and every single-byte corruption of the test packets decodes, follow-ups included, and
// re-decodes to a text that the decode tree can read. Under the sanitizers this is the crash test.
#include <gmock/gmock.h>

#include <cstdio>
#include <functional>
#include <optional>

#include "libs/decode/q921/lapd.h"
#include "tests/libs/decode/decoded_frames.h"
#include "tests/support/packets/h323_packets.h"
#include "tests/support/packets/rtp_packets.h"
#include "tests/support/packets/sip_messages.h"
#include "tests/support/packets/tdm_packets.h"

namespace tamsor::test {
namespace {

const Host kA("10.0.0.1", 5060);
const Host kB("10.0.0.2", 5060);
const Host kA6("2001:db8::1", 16384);
const Host kB6("2001:db8::2", 16386);

// One conversation for one decoder. The frames are sent in order, since later ones can depend on
// earlier ones, as segments do on the handshake. The link type and the mode hold for all frames of
// the sample.
struct Sample {
    std::string_view name;
    std::vector<Packet> frames;
    std::string_view linkType = "ETH";
    std::uint32_t mode = 0;
    // A TCP port that the user mapped to a protocol.
    std::optional<std::pair<std::uint16_t, PortProtocolId>> mappedPort = std::nullopt;
    // Ports that signalling would have announced.
    std::vector<std::pair<std::uint16_t, PortProtocolId>> announced{};
};

// The transport follows from the protocol: T.38 is announced on UDP and everything else on TCP, as
// H.245 on port 1232 needs it. Call this before the first frame is decoded.
void Announce(DecodedFrames& frames, const Sample& sample) {
    for (const auto& [port, protocol] : sample.announced) {
        frames.answers
            .announced[{port, protocol == PortProtocolId::T38 ? TransportCode::Udp : TransportCode::Tcp}] =
            protocol;
    }
}

// Sample and the decoder's interface carry the mode as a plain number, with 0 for the Ethernet
// samples.
constexpr std::uint32_t ModeOf(decode::TdmMode mode) {
    return static_cast<std::uint32_t>(mode);
}

// The 16-bit length counts the message alone, not the 12 octets in front of it. Two such blocks in
// one segment can be told apart only by it.
Packet Backhauled(const Packet& message) {
    return PacketWriter()
        .Add(FromHex("00 04 00 00 00 11 80 00 00 01"))
        .U16(message.size())
        .Add(message)
        .Get();
}

std::vector<Sample> TdmSamples() {
    using decode::TdmMode;
    // The same message is sent over the D channel, as QSIG and through the backhaul, so one set of
    // elements is swept in three surroundings.
    const Packet setup = Q931Message(
        0x0102, 0x05,
        {NumberElement(0x6C, "5551000"), NumberElement(0x70, "5552000"), NumberElement(0x4C, "77"),
         PacketWriter().U8(0x18).U8(3).U8(0xA9).U8(0x83).U8(0x87).Get(), CauseElement(16)});
    // The server's port must be the one that the sample maps, here 2428 and for the next
    // connection 7000. Otherwise the stream is not offered to the protocol under test.
    TcpConnection backhaul({"10.0.0.1", 13355}, {"10.0.0.2", 2428});
    TcpConnection corvomux({"10.0.0.1", 40000}, {"10.0.0.2", 7000});
    // The second line is cut inside its value: "ctx=4" and "2" must be joined to "ctx=42". The
    // first line ends with CR LF and the others with LF alone, so both line ends are covered.
    std::vector<Packet> lines{corvomux.FromClient("msg=Invite ctx=42 a=b c\r\nctx=4"),
                              corvomux.FromClient("2\nmsg=Bye\n")};
    // The rows are positional: one with a mapped port has to spell out the link type and the mode
    // before it.
    return {
        {"Q.931 on a D channel",
         {LapdInformation(setup), LapdReceiveReady()},
         "Q.921",
         ModeOf(TdmMode::Q921)},
        {"QSIG on a D channel", {LapdInformation(setup)}, "Q.921", ModeOf(TdmMode::Q921Qsig)},
        {"TEI management", {FromHex("FE FF 03 0F 12 34 02 FF")}, "Q.921", ModeOf(TdmMode::Q921)},
        {"ISUP on ITU MTP2",
         {Mtp2Msu(Ss7Label::Itu, 5, 1, 2, 9, IsupIam(5, "0483902899", "71375480")),
          Mtp2Msu(Ss7Label::Itu, 5, 2, 1, 9, IsupRelease(5, 16)), Mtp2Lssu(1)},
         "Q.703",
         ModeOf(TdmMode::Mtp2Itu)},
        {"ISUP on ANSI MTP2",
         {Mtp2Msu(Ss7Label::Ansi, 5, 0x010203, 0x030201, 9, AnsiIsupIam(5, "12345"))},
         "MTP2",
         ModeOf(TdmMode::Mtp2Ansi)},
        {"TUP and network management on Chinese and Japanese MTP2",
         {Mtp2Msu(Ss7Label::China, 4, 1, 2, 3, TupIam(0x12, "12345")),
          Mtp2Msu(Ss7Label::Japan, 0, 1, 2, 3, FromHex("14 05 00")),
          Mtp2Msu(Ss7Label::Japan, 1, 1, 2, 3, FromHex("11 20 AA BB"))},
         "Q.703",
         ModeOf(TdmMode::Mtp2China)},
        {"Q.931 backhauled over TCP",
         {backhaul.FromClient(PacketWriter().Add(Backhauled(setup)).Add(Backhauled(setup)).Get())},
         "ETH",
         0,
         std::pair{std::uint16_t{2428}, PortProtocolId::IsdnBackhaul}},
        {"Corvomux lines", lines, "ETH", 0, std::pair{std::uint16_t{7000}, PortProtocolId::Corvomux}},
    };
}

std::vector<Sample> Samples() {
    SipDialog dialog;
    const std::string invite = dialog.Request(
        "INVITE", AudioSdp({"10.0.0.1", 30000}, "0 8 101", {"101 telephone-event/8000", "96 G726-32/8000"}));
    const std::string fax = dialog.Request("INVITE", FaxSdp({"10.0.0.1", 30002}));
    TcpConnection connection(kA, kB);
    std::vector<Packet> tcp = connection.Handshake();
    tcp.push_back(connection.FromClient(invite.substr(0, 100)));
    // The segment completes the INVITE and also carries a response and empty lines, so the sweep
    // reaches follow-ups and the octets between messages.
    tcp.push_back(connection.FromClient(invite.substr(100) + dialog.Response("100 Trying") + "\r\n\r\n"));
    PacketWriter rtcp;
    // Three RTCP packets in one datagram. A changed length in one of them moves the place where
    // the next is looked for.
    rtcp.Add(RtcpSenderReport(1, 2, 3, {{4, 5, 6}}))
        .Add(RtcpSourceDescription(1, "a@b"))
        .Add(FromHex("81cb000100000001"));
    Packet rtpWithEverything = RtpPacket({.payloadType = 8, .sequenceNumber = 9}, Packet(40, 0xD5));
    // 0x91 is binary 10010001: version 2, no padding, the extension bit set and one contributing
    // source. The octets inserted next must agree with it.
    rtpWithEverything[0] = 0x91;
    // Goes in behind the fixed header of 12 octets: 4 for the contributing source, 4 for the head
    // of the extension, whose length of 1 counts 32-bit words, and the 4 octets of that word.
    rtpWithEverything.insert(rtpWithEverything.begin() + 12, {0, 0, 0, 7, 0xBE, 0xDE, 0, 1, 1, 2, 3, 4});
    TcpConnection h225(Host("10.1.3.143", 32803), Host("10.1.6.18", 1720));
    // Sent in two segments below, the first with just the 4 octets of the TPKT header, so the
    // length is known before any of the message is there.
    const Packet connect = H225Connect();
    TcpConnection h245(Host("10.1.3.143", 32804), Host("10.1.6.18", 1232));
    const Host endpoint("17.2.0.124", 2034);
    const Host gatekeeper("17.2.0.161", 1719);
    // Rows that skip the link type and the mode name their members, so that both keep their
    // defaults.
    return {
        {"SIP over UDP", {UdpFrame(kA, kB, invite)}},
        {"SIP with a fax description", {UdpFrame(kA, kB, fax)}},
        {"SIP over TCP", tcp},
        {"fragmented SIP", UdpFragments(kA, kB, AsBytes(invite), 128)},
        {"RTP", {UdpFrame(kA6, kB6, rtpWithEverything)}},
        {"RFC 2833", {UdpFrame(kA6, kB6, RtpPacket({.payloadType = 101}, TelephoneEventPayload(11)))}},
        {"RTCP", {UdpFrame(kA.WithPort(16385), kB.WithPort(16387), rtcp.Get())}},
        {"IPv6 options",
         {EthernetFrame(0x86DD, IpPacket(kA6.address, kB6.address, 0,
                                         PacketWriter()
                                             .Add(FromHex("1100 0000 0000 0000"))
                                             .Add(UdpDatagram(kA6, kB6, AsBytes("x")))
                                             .Get()))}},
        {"VLAN and PPPoE",
         {EthernetFrame(0x8100, PacketWriter()
                                    .Add(FromHex("0064 8864 1100 0001 0025 0021"))
                                    .Add(IpPacket(kA.address, kB.address, kIpProtocolUdp,
                                                  UdpDatagram(kA, kB, AsBytes("\r\n\r\n"))))
                                    .Get())}},
        {"H.225 in TPKT",
         {h225.FromClient(H225Setup()), h225.FromServer(Bytes(connect).first(4)),
          h225.FromServer(Bytes(connect).subspan(4))}},
        {.name = "H.245",
         .frames = {h245.FromClient(H245OpenLogicalChannelAck())},
         .announced = {{1232, PortProtocolId::H245}}},
        {"RAS",
         {UdpFrame(endpoint, gatekeeper, RasAdmissionRequest(12)),
          UdpFrame(gatekeeper, endpoint, RasAdmissionConfirm(12))}},
        {.name = "T.38",
         .frames = {UdpFrame(kA.WithPort(4002), kB.WithPort(4002), UdptlDis(5))},
         .announced = {{4002, PortProtocolId::T38}}},
        {"ARP",
         {EthernetFrame(0x0806,
                        FromHex("0001 0800 06 04 0002 020000000001 0a000001 020000000002 0a000002"))}},
    };
}

std::vector<Sample> AllSamples() {
    std::vector<Sample> samples = Samples();
    // The loop keeps the returned vector alive until it ends, so its elements can be moved out
    // instead of copying their packets.
    for (Sample& sample : TdmSamples()) {
        samples.push_back(std::move(sample));
    }
    return samples;
}

// What the decode tree needs: a mark on every line, and each level closed by the writer where it was
// opened, as the tree nests them: a line of a higher layer opens a level and an "end of" line closes one.
void ExpectReadableText(const std::string& text) {
    // The layers that are open now, outermost first; the 0 at the bottom is never closed. Lines of
    // the layers 1, 2, "end of" 2, "end of" 1 take it from {0} through {0, 1} and {0, 1, 2} back
    // to {0}.
    std::vector<unsigned> levels{0};
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "the text does not end with a line end";
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        unsigned offset = 0;
        unsigned length = 0;
        unsigned layer = 0;
        // All three numbers are hexadecimal. Only the layer matters here; offset and length just
        // have to be readable.
        ASSERT_EQ(std::sscanf(line.c_str(), "<%x, %x, %x>|  ", &offset, &length, &layer), 3) << line;
        // A line that contains the octet 0xF4 counts as an ordinary line even if the words "end
        // of" occur in it.
        if (line.find("end of") != std::string::npos && line.find('\xF4') == std::string::npos) {
            ASSERT_GT(levels.size(), 1u) << line;
            // An end line carries the layer that it closes, so levels can only be closed from the
            // innermost outwards.
            ASSERT_EQ(levels.back(), layer) << line;
            levels.pop_back();
            continue;
        }
        // A lower layer here means that a level was left without its end line. An equal layer is
        // one more line of the open level.
        ASSERT_GE(layer, levels.back()) << line;
        if (layer > levels.back()) {
            levels.push_back(layer);
        }
    }
    // Just the bottom entry is left when each opened level was closed.
    EXPECT_EQ(levels.size(), 1u);
}

// Like Announce, this must come before the first frame. Both samples that map a port run over TCP,
// so the entry is made for that transport.
void Prepare(DecodedFrames& frames, const Sample& sample) {
    if (sample.mappedPort) {
        frames.answers.ports[{sample.mappedPort->first, TransportCode::Tcp}] = sample.mappedPort->second;
    }
}

std::vector<Decoded> Decode(DecodedFrames& frames, const Sample& sample, const Packet& frame) {
    return frames.Decode(frame, sample.linkType, 0, sample.mode);
}

void DecodeAndCheck(DecodedFrames& frames, const Sample& sample, const Packet& frame) {
    for (const Decoded& decoded : Decode(frames, sample, frame)) {
        const std::string text = decoded.Describe();
        // A fatal failure in there leaves only that function, and the loop here goes on. The
        // sweeps therefore ask for the failure themselves.
        ExpectReadableText(text);
        // Describing decodes the octets again. A different second text would mean that the first
        // one had changed some state.
        ASSERT_EQ(text, decoded.Describe());
    }
}

// Runs the frames of the sample with `change` applied to the frame at `index`, in one decoder.
void Sweep(const Sample& sample, const std::function<void(std::size_t frame, const Packet& original)>& each) {
    // Only walks the frames; the callback sets up the decoder and damages the frame. A return
    // inside the callback ends the work on that frame, and the next one is still visited.
    for (std::size_t index = 0; index < sample.frames.size(); ++index) {
        each(index, sample.frames[index]);
    }
}

TEST(Robustness, EveryPrefixDecodesAndRedecodes) {
    for (const Sample& sample : AllSamples()) {
        SCOPED_TRACE(sample.name);
        Sweep(sample, [&](std::size_t index, const Packet& original) {
            // Runs from the empty frame to the whole one, both included: 60 octets give 61 runs.
            // The whole size also checks the sample undamaged.
            for (std::size_t size = 0; size <= original.size(); ++size) {
                // A new decoder for each cut, so that streams, fragments and ports left by one run
                // cannot hide or cause a failure in the next.
                DecodedFrames frames;
                Announce(frames, sample);
                Prepare(frames, sample);
                for (std::size_t before = 0; before < index; ++before) {
                    // The frames in front arrive intact and only build up the state; their own
                    // texts are checked when the sweep stands at them.
                    Decode(frames, sample, sample.frames[before]);
                }
                DecodeAndCheck(frames, sample, Packet(original.begin(), original.begin() + size));
                for (std::size_t after = index + 1; after < sample.frames.size(); ++after) {
                    // The later frames meet whatever the cut frame left behind, such as a stream
                    // with a gap or a message that is never completed, and must still give
                    // readable texts.
                    DecodeAndCheck(frames, sample, sample.frames[after]);
                }
                // The failure stays set for the rest of the test, so the first message added here
                // is the one that names the guilty cut.
                if (testing::Test::HasFatalFailure()) {
                    ADD_FAILURE() << "frame " << index << " cut to " << size << " bytes";
                    return;
                }
            }
        });
    }
}

TEST(Robustness, EverySingleByteCorruptionDecodesAndRedecodes) {
    for (const Sample& sample : AllSamples()) {
        SCOPED_TRACE(sample.name);
        Sweep(sample, [&](std::size_t index, const Packet& original) {
            for (std::size_t position = 0; position < original.size(); ++position) {
                // Both extremes, which drive lengths and counts to zero or far beyond the data,
                // and the top bit flipped, which keeps the other seven: 0x45 is tried as 0x00,
                // 0xFF and 0xC5.
                for (const std::uint8_t replacement :
                     {std::uint8_t{0x00}, std::uint8_t{0xFF},
                      static_cast<std::uint8_t>(original[position] ^ 0x80)}) {
                    DecodedFrames frames;
                    Announce(frames, sample);
                    Prepare(frames, sample);
                    for (std::size_t before = 0; before < index; ++before) {
                        Decode(frames, sample, sample.frames[before]);
                    }
                    // A copy, because the original is the sample's own frame and is needed
                    // unchanged for the next replacement and position.
                    Packet changed = original;
                    changed[position] = replacement;
                    DecodeAndCheck(frames, sample, changed);
                    for (std::size_t after = index + 1; after < sample.frames.size(); ++after) {
                        DecodeAndCheck(frames, sample, sample.frames[after]);
                    }
                    if (testing::Test::HasFatalFailure()) {
                        ADD_FAILURE()
                            << "frame " << index << " byte " << position << " set to " << int{replacement};
                        // Leaves both loops at once, so the sweep of this frame ends with its
                        // first failure.
                        return;
                    }
                }
            }
        });
    }
}

}  // namespace
}  // namespace tamsor::test
