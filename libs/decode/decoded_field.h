#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tamsor {

// What a DecodedField holds. A frame's records are its addresses, its ports, one id for the
// innermost protocol, and then that protocol's fields.
enum class FieldId : std::uint8_t {
    // IPv4: the value, first octet high. IPv6: value 0 and sixteen raw bytes as the text.
    SourceAddress = 0x01,
    DestinationAddress = 0x02,
    UdpSourcePort = 0x03,
    UdpDestinationPort = 0x04,
    TcpSourcePort = 0x05,
    TcpDestinationPort = 0x06,

    Megaco = 0x07,
    MegacoTerminationId = 0x08,  // This and the next two announce a MegacoValue.
    MegacoTransactionId = 0x09,
    MegacoContextId = 0x0A,
    MegacoRequest = 0x0B,
    MegacoReply = 0x0C,
    MegacoAdd = 0x0D,
    MegacoMove = 0x0E,
    MegacoModify = 0x0F,
    MegacoSubtract = 0x10,
    MegacoServiceChange = 0x11,
    MegacoErrorCode = 0x12,  // Announces a MegacoValue.
    MegacoAudit = 0x13,
    MegacoNotify = 0x14,
    MegacoErrorText = 0x15,
    MegacoPending = 0x16,
    MegacoResponseAck = 0x17,
    MegacoBinary = 0x18,
    MegacoValue = 0x19,

    // A SIP or MGCP message that is neither a request nor a response.
    UnrecognisedMessage = 0x2F,

    Sip = 0x30,
    SipResponse = 0x32,
    SipInvite = 0x33,
    SipAck = 0x34,
    SipBye = 0x35,
    SipRegister = 0x36,
    SipCancel = 0x37,
    SipOptions = 0x38,
    SipOtherMethod = 0x39,
    SipSubscribe = 0x3A,
    SipNotify = 0x3B,
    SipTo = 0x3C,
    SipFrom = 0x3D,
    SipCallId = 0x3E,
    SipCSeq = 0x3F,
    SipResponseCode = 0x40,
    SipPrack = 0x41,
    SipUpdate = 0x42,
    SipRefer = 0x43,
    SipInfo = 0x44,
    SipRequestUri = 0x45,

    Mgcp = 0x50,
    MgcpEpcf = 0x51,
    MgcpCrcx = 0x52,
    MgcpMdcx = 0x53,
    MgcpDlcx = 0x54,
    MgcpRqnt = 0x55,
    MgcpNtfy = 0x56,
    MgcpAuep = 0x57,
    MgcpAucx = 0x58,
    MgcpRsip = 0x59,
    MgcpOtherVerb = 0x5A,
    MgcpResponse = 0x5B,
    MgcpEndpointId = 0x5C,
    MgcpCallId = 0x5D,
    MgcpConnectionId = 0x5E,
    MgcpResponseCode = 0x5F,
    MgcpThirdEndpointId = 0x60,
    MgcpSecondEndpointId = 0x61,
    MgcpSecondConnectionId = 0x62,
    MgcpTransactionId = 0x63,

    Ss7Lssu = 0x71,
    Ss7Msu = 0x72,
    Ss7UserPart = 0x73,
    IsupMessageType = 0x74,
    IsupCircuit = 0x77,
    ReleaseCause = 0x78,      // Of ISUP and Q.931 alike.
    IsupCallingDigit = 0x79,  // One record for each digit.
    IsupCalledDigit = 0x7A,
    OriginatingPointCode = 0x7B,
    DestinationPointCode = 0x7C,
    OriginatingPointCodePart = 0x7D,
    DestinationPointCodePart = 0x7E,

    Q931MessageType = 0x80,
    Q931CallReference = 0x81,
    Q931Channel = 0x82,
    Q931CallingNumber = 0x83,
    Q931CalledNumber = 0x84,
    Q931CallingSubaddress = 0x85,
    Q931CalledSubaddress = 0x86,
    Q931 = 0x87,
    Q921WithoutMessage = 0x88,
    Q931OverTcp = 0x89,
    Qsig = 0x8A,
    QsigOverTcp = 0x8B,
    QsigConnectedNumber = 0x8C,
    QsigConnectedSubaddress = 0x8D,

    H225 = 0x90,
    H225Ras = 0x91,
    H245 = 0x92,
    H245Port = 0x93,
    H225MessageType = 0x94,
    H225CallReference = 0x95,
    H225CallId = 0x96,
    H225CallingNumber = 0x97,
    H225CalledNumber = 0x98,
    H245Address = 0x99,
    RasSequenceNumber = 0x9A,
    H225Cause = 0x9B,

    TupMessageType = 0xA0,
    TupCircuit = 0xA1,
    TupAddressDigit = 0xA2,

    Corvomux = 0xB0,
    CorvomuxName = 0xB1,
    CorvomuxContext = 0xB2,

    // An SDP rtpmap gives these three together: a text, a payload-type slot, a text.
    MappedPayloadType = 0xB3,
    MappedEncoding = 0xB4,
    MappedClockRate = 0xB5,

    TelephoneEvent = 0xBF,
    Rtp = 0xC0,
    RtpPayloadType = 0xC1,
    Rtcp = 0xC2,
    RtpSequenceNumber = 0xC3,
    RtpTimestamp = 0xC4,
    RtpPacket = 0xC5,  // This and the next: the length, then the offset in the frame.
    RtpPayload = 0xC6,
    RtpSsrc = 0xC7,
    RtcpSenderSsrc = 0xC8,
    RtcpNtpHigh = 0xC9,
    RtcpNtpLow = 0xCA,
    RtcpRtpTimestamp = 0xCB,
    RtcpBlockSsrc = 0xCC,
    RtcpBlockLastReport = 0xCD,
    RtcpBlockDelay = 0xCE,
    RtcpSenderReport = 0xCF,

    MediaAddress = 0xD0,
    MediaPort = 0xD1,
    MediaAddressIpv6 = 0xD2,

    T38 = 0xD5,
    FaxPortUdp = 0xD6,
    FaxPortTcp = 0xD7,
    T38Indicator = 0xD8,
    T38Modulation = 0xD9,
    T38FieldType = 0xDA,
    T38SequenceNumber = 0xDB,
    T30ControlByte = 0xDC,
    T30ControlByteReversed = 0xDD,
    T38Malformed = 0xDE,
};

// One fact that a parser found. The text is valid until the next decode, while the frame lives.
struct DecodedField {
    FieldId id{};
    std::uint32_t value = 0;
    std::uint32_t value2 = 0;
    std::string_view text;
};

using DecodedFields = std::span<const DecodedField>;

}  // namespace tamsor
