/*
 * Encodes signalling messages octet by octet. On the LAPD side LapdInformation wraps a
 * Q931Message; on the SS7 side an ISUP or TUP message becomes the user part of Mtp2Msu, with its
 * numbers packed by PackedDigits. Lengths and pointers are partly computed from the packed digits
 * and partly constants, so both must change along with the fields they span.
 */
#include "tests/support/packets/tdm_packets.h"

namespace tamsor::test {

Packet Q931Message(std::uint16_t callReference, std::uint8_t type, std::initializer_list<Packet> elements,
                   bool fromDestination) {
    PacketWriter writer;
    // The call reference has two octets, and its top bit tells which side sent the message: 5
    // becomes 0x8005 when it comes from the destination.
    writer.U8(0x08).U8(2).U16(callReference | (fromDestination ? 0x8000 : 0)).U8(type);
    for (const Packet& element : elements) {
        writer.Add(element);
    }
    return writer.Get();
}

Packet NumberElement(std::uint8_t id, std::string_view digits) {
    // The length counts the octet before the digits too: three digits give 4.
    return PacketWriter().U8(id).U8(digits.size() + 1).U8(0x81).Add(digits).Get();
}

Packet CauseElement(std::uint8_t cause) {
    return PacketWriter().U8(0x08).U8(2).U8(0x80).U8(0x80 | cause).Get();
}

Packet LapdInformation(const Packet& message) {
    return PacketWriter().U8(0x00).U8(0x01).U8(0x00).U8(0x00).Add(message).Get();
}

Packet LapdReceiveReady() {
    return FromHex("02 01 01 05");
}

Packet Mtp2Msu(Ss7Label label, std::uint8_t serviceIndicator, std::uint32_t origin, std::uint32_t destination,
               std::uint8_t sls, const Packet& userPart) {
    PacketWriter writer;
    const std::size_t labelSize = label == Ss7Label::Itu ? 4 : label == Ss7Label::Japan ? 5 : 7;
    // The length indicator has six bits, so 63 also stands for anything longer: with an ITU label,
    // 20 octets of user part give 25, but 70 give 63 instead of 75.
    const std::size_t length = std::min<std::size_t>(1 + labelSize + userPart.size(), 63);
    writer.U8(0x81).U8(0x82).U8(length).U8(0x80 | serviceIndicator);
    switch (label) {
    case Ss7Label::Itu: {
        // Two point codes of 14 bits and a link selection of 4 fill the 32 bits. Destination 2,
        // origin 1 and selection 3 give 0x30004002, sent low octet first as 02 40 00 30.
        const std::uint32_t word =
            (destination & 0x3FFF) | (origin & 0x3FFF) << 14 | std::uint32_t{sls} << 28;
        writer.U8(word).U8(word >> 8).U8(word >> 16).U8(word >> 24);
        break;
    }
    case Ss7Label::Japan:
        writer.U8(destination).U8(destination >> 8).U8(origin).U8(origin >> 8).U8(sls);
        break;
    case Ss7Label::Ansi:
    case Ss7Label::China:
        writer.U8(destination).U8(destination >> 8).U8(destination >> 16);
        writer.U8(origin).U8(origin >> 8).U8(origin >> 16).U8(sls);
        break;
    }
    return writer.Add(userPart).Get();
}

// The length of 1 is what tells a receiver that this is a link status unit.
Packet Mtp2Lssu(std::uint8_t status) {
    return PacketWriter().U8(0x81).U8(0x82).U8(1).U8(status).Get();
}

Packet PackedDigits(std::string_view digits) {
    PacketWriter writer;
    const auto value = [](char digit) {
        return static_cast<std::uint8_t>(digit <= '9' ? digit - '0' : digit - 'A' + 10);
    };
    for (std::size_t index = 0; index < digits.size(); index += 2) {
        const std::uint8_t low = value(digits[index]);
        // An odd count leaves the last high half zero: "123" gives 21 03. The caller must convey
        // the parity or the count separately.
        const std::uint8_t high = index + 1 < digits.size() ? value(digits[index + 1]) : 0;
        writer.U8(low | high << 4);
    }
    return writer.Get();
}

// Each pointer counts from its own octet. The first steps over the second, hence 2; the second
// spans the called number as well, so five digits in three octets give 7. The 0x80 beside the 0x03
// marks an odd number of digits.
Packet IsupIam(std::uint16_t circuit, std::string_view called, std::string_view calling) {
    const Packet calledDigits = PackedDigits(called);
    const Packet callingDigits = PackedDigits(calling);
    const std::uint8_t odd = called.size() % 2 != 0 ? 0x80 : 0x00;
    PacketWriter writer;
    writer.U8(circuit).U8(circuit >> 8).U8(0x01);
    writer.U8(0x00).U16(0x2001).U8(0x0A).U8(0x03);
    // Pointers to the called number and to the optional part.
    writer.U8(2).U8(calledDigits.size() + 4);
    writer.U8(calledDigits.size() + 2).U8(odd | 0x03).U8(0x10).Add(calledDigits);
    writer.U8(0x0A).U8(callingDigits.size() + 2).U8((calling.size() % 2 != 0 ? 0x80 : 0) | 0x03).U8(0x13);
    writer.Add(callingDigits).U8(0x00);
    return writer.Get();
}

Packet AnsiIsupIam(std::uint16_t circuit, std::string_view called) {
    const Packet digits = PackedDigits(called);
    PacketWriter writer;
    writer.U8(circuit).U8(circuit >> 8).U8(0x01).U8(0x00).U16(0x2001).U8(0x0A);
    // Pointers to the user service information, the called number and the optional part.
    writer.U8(3).U8(5).U8(5 + digits.size() + 2);
    // These three octets fix the pointers 3 and 5. The third pointer also spans the called number:
    // ten digits in five octets make it 12.
    writer.U8(2).U8(0x80).U8(0x90);
    writer.U8(digits.size() + 2).U8((called.size() % 2 != 0 ? 0x80 : 0) | 0x03).U8(0x10).Add(digits);
    return writer.U8(0x00).Get();
}

// The first pointer, 2, steps over the second to the cause, which is two octets long; the second
// is 0, as there is no optional part.
Packet IsupRelease(std::uint16_t circuit, std::uint8_t cause) {
    return PacketWriter()
        .U8(circuit)
        .U8(circuit >> 8)
        .U8(0x0C)
        .U8(2)
        .U8(0)
        .U8(2)
        .U8(0x80)
        .U8(0x80 | cause)
        .Get();
}

Packet IsupWithoutParameters(std::uint16_t circuit, std::uint8_t type) {
    PacketWriter writer;
    writer.U8(circuit).U8(circuit >> 8).U8(type);
    // RLC and ANM have an optional part, which is empty.
    if (type == 0x10 || type == 0x09) {
        writer.U8(0);
    }
    return writer.Get();
}

Packet TupIam(std::uint8_t circuitHigh, std::string_view digits) {
    PacketWriter writer;
    writer.U8(circuitHigh).U8(0x11).U8(0x0A).U8(0x02).U8(0x00);
    const auto value = [](char digit) { return static_cast<std::uint8_t>(digit - '0'); };
    // The count shares this octet with the first digit, which shifts the pairing of the rest:
    // "12345" gives 15 32 54. Four bits hold the count, so 15 digits are the limit.
    writer.U8(digits.size() | (digits.empty() ? 0 : value(digits[0]) << 4));
    if (digits.size() > 1) {
        writer.Add(PackedDigits(digits.substr(1)));
    }
    return writer.Get();
}

}  // namespace tamsor::test
