// One packet of the Internet facsimile protocol: a T.30 indicator, or fields of HDLC or image data.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "libs/decode/byte_cursor.h"
#include "libs/decode/per/message.h"

namespace tamsor::decode {

enum class T38Syntax : std::uint8_t { Of1998, Of2002 };

enum class IfpFieldType : std::uint32_t {
    HdlcData,
    HdlcSignalEnd,
    HdlcFcsOk,
    HdlcFcsBad,
    HdlcFcsOkSignalEnd,
    HdlcFcsBadSignalEnd,
    ImageData,
    ImageSignalEnd,
};

// The next byte that an HDLC frame needs. Gateways may send a frame one byte to a packet.
enum class HdlcPosition : std::uint8_t { Address, Control, FacsimileControl, Information };

// All that the reading of a packet depends on besides its bytes.
struct IfpReading {
    T38Syntax syntax = T38Syntax::Of1998;
    HdlcPosition position = HdlcPosition::Address;

    // As a Context's recollection.
    std::uint32_t Pack() const {
        return static_cast<std::uint32_t>(syntax) << 2 | static_cast<std::uint32_t>(position);
    }
    static IfpReading Unpack(std::uint32_t packed) {
        return {static_cast<T38Syntax>(packed >> 2 & 1), static_cast<HdlcPosition>(packed & 3)};
    }
};

class IfpPacket {
public:
    struct Field {
        IfpFieldType type;
        std::string_view name;
        // The field's part of a T.30 frame from the facsimile control field on, if that lies in it.
        ByteCursor t30;
    };

    IfpPacket(const ByteCursor& bytes, IfpReading reading, std::string_view name = "ifp-packet");

    const per::Message& GetMessage() const { return message_; }
    // One of the two is present, unless the packet is malformed.
    per::Value GetIndicator() const { return message_.Root()["type-of-msg"]["t30-indicator"]; }
    per::Value GetModulation() const { return message_.Root()["type-of-msg"]["t30-data"]; }
    const std::vector<Field>& GetFields() const { return fields_; }

    HdlcPosition GetPositionAfter() const { return position_; }
    // How much speaks against the packet being in the syntax that it was read in; 0 for nothing.
    int GetDoubt() const { return doubt_; }

private:
    void ReadField(const per::Value& field, bool isLast, std::size_t origin);
    ByteCursor ReadHdlc(ByteCursor data);

    per::Message message_;
    std::vector<Field> fields_;
    HdlcPosition position_;
    int doubt_ = 0;
};

}  // namespace tamsor::decode
