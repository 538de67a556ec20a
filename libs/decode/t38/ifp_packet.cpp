#include "libs/decode/t38/ifp_packet.h"

#include "libs/decode/t38/t38_syntax.h"

namespace tamsor::decode {
namespace {

constexpr int kUnusual = 1;
constexpr int kAgainstTheRules = 10;
constexpr int kUndecodable = 100;

constexpr std::uint8_t kHdlcAddress = 0xFF;
constexpr std::uint8_t kHdlcControl = 0xC0;
constexpr std::uint8_t kHdlcFinalFrame = 0x08;

const per::Type& TypeOf(T38Syntax syntax) {
    if (syntax == T38Syntax::Of1998) {
        return t38::kIfpPacket1998;
    }
    return t38::kIfpPacket2002;
}

bool IsVerdict(IfpFieldType type) {
    return type >= IfpFieldType::HdlcFcsOk && type <= IfpFieldType::HdlcFcsBadSignalEnd;
}

// Whether a gateway would hardly send this field at this point.
bool IsUnusual(IfpFieldType type, bool hasData, bool isInsideFrame) {
    switch (type) {
    case IfpFieldType::HdlcData:
    case IfpFieldType::ImageData:
        return !hasData;
    case IfpFieldType::HdlcSignalEnd:
        return hasData || isInsideFrame;
    default:
        return IsVerdict(type) && (hasData || !isInsideFrame);
    }
}

}  // namespace

IfpPacket::IfpPacket(const ByteCursor& bytes, IfpReading reading, std::string_view name)
    : message_(name, TypeOf(reading.syntax), bytes.Rest()),
      position_(GetIndicator() ? HdlcPosition::Address : reading.position) {
    const per::Value fields = message_.Root()["data-field"];
    std::int64_t left = fields.Number();
    for (const per::Value field : fields) {
        ReadField(field, --left == 0, bytes.Offset());
    }
    if (message_.IsMalformed()) {
        doubt_ += kUndecodable;
    }
}

void IfpPacket::ReadField(const per::Value& field, bool isLast, std::size_t origin) {
    const per::Value typeValue = field["field-type"];
    if (!typeValue) {
        return;
    }
    const auto type = static_cast<IfpFieldType>(typeValue.Number());
    const per::Value data = field["field-data"];
    if ((data || isLast) && !typeValue.IsPaddedWithZeros()) {
        doubt_ += kAgainstTheRules;
    }
    if (IsUnusual(type, static_cast<bool>(data), position_ != HdlcPosition::Address)) {
        doubt_ += kUnusual;
    }

    ByteCursor t30;
    if (type == IfpFieldType::HdlcData || IsVerdict(type)) {
        t30 = ReadHdlc(ByteCursor(data.Octets(), origin + data.ContentOffset()));
    }
    if (type != IfpFieldType::HdlcData) {
        position_ = HdlcPosition::Address;
    }
    fields_.push_back({type, typeValue.EnumeratedName(), t30});
}

// Address and control are checked, so that a frame whose start was lost yields no signal.
ByteCursor IfpPacket::ReadHdlc(ByteCursor data) {
    if (position_ == HdlcPosition::Address && !data.AtEnd()) {
        position_ = data.U8() == kHdlcAddress ? HdlcPosition::Control : HdlcPosition::Information;
    }
    if (position_ == HdlcPosition::Control && !data.AtEnd()) {
        const bool isControl = (data.U8() & ~kHdlcFinalFrame) == kHdlcControl;
        position_ = isControl ? HdlcPosition::FacsimileControl : HdlcPosition::Information;
    }
    if (position_ != HdlcPosition::FacsimileControl || data.AtEnd()) {
        return {};
    }
    position_ = HdlcPosition::Information;
    return data;
}

}  // namespace tamsor::decode
