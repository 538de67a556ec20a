#include "tests/support/packets/h323_packets.h"

namespace tamsor::test {
namespace {

// Both RAS messages hold the sequence number less one in their third and fourth bytes.
constexpr std::size_t kSequenceNumberOffset = 2;

Packet WithSequenceNumber(Packet message, std::uint16_t sequenceNumber) {
    message[kSequenceNumberOffset] = static_cast<std::uint8_t>((sequenceNumber - 1) >> 8);
    message[kSequenceNumberOffset + 1] = static_cast<std::uint8_t>(sequenceNumber - 1);
    return message;
}

}  // namespace

Packet H225Setup() {
    return FromHex(
        "030000a0080277f40504038090a528086d2e6a656d6563007e00850520a8060008914a0004014006006d002e006a0065006d"
        "006500"
        "6322c00900003d1443616c6c67656e33323320706f67616373616d00000a302e39616c706861340000000a01061206b800f8"
        "fdf93e"
        "cd9ed6119ab2000476222017005d0d8007000a01038f80231100c0fef93ecd9ed6119ab20004762220170100010001000100"
        "02800"
        "100");
}

Packet H225Connect() {
    return FromHex(
        "030000610802f7f40728074d2e4a454d45437e004c0522c0060008914a0003000a01061204d022c000000000033331306900"
        "5200f8"
        "fdf93ecd9ed6119ab2000476222017170c001100c0fef93ecd9ed6119ab20004762220170100010008800100");
}

Packet H245OpenLogicalChannelAck() {
    return FromHex("0300001e22c0003c0280135c00000a01038f1388000a01038f1389010100");
}

Packet H245T38OpenLogicalChannel() {
    return FromHex(
        "0300002c"
        "03000001110412860100807c0100014008c00200c8020140400090800b050003000e32f505400100");
}

Packet H245T38OpenLogicalChannelAck() {
    return FromHex(
        "0300001e"
        "22c000010680134c000e32f5034000000e32f503400103000100");
}

Packet RasAdmissionRequest(std::uint16_t sequenceNumber) {
    return WithSequenceNumber(
        FromHex(
            "2648000218c000340037003400610037003400630038003a00320037003400" + std::string(352, '0') +
            "1102007a06b801030085c89a58030d40000140ae00003d144173656c73616e207370656369616c2064617461003dfd"
            "3000004833800005040302010008e4240001801100004091fb7289f911802a050403020100413e004f00700065006e0"
            "04800330032003300200047006100740065006b006500650070006500720020006f006e0020006d0066006f00740074"
            "0065006b0069006e0180094800015003e8023539"),
        sequenceNumber);
}

Packet RasAdmissionConfirm(std::uint16_t sequenceNumber) {
    return WithSequenceNumber(FromHex("2b000002400a00001102007a06b8003b1400c001800b9801f80100010001000100"),
                              sequenceNumber);
}

Packet UdptlDis(std::uint16_t sequenceNumber) {
    Packet packet = FromHex("0000 08 c0018000 02 ffc801 0000");
    packet[0] = static_cast<std::uint8_t>(sequenceNumber >> 8);
    packet[1] = static_cast<std::uint8_t>(sequenceNumber);
    return packet;
}

}  // namespace tamsor::test
