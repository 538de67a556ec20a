#include "libs/decode/t38/fax_stream.h"

#include <algorithm>

namespace tamsor::decode {
namespace {

// Bounded, so that one packet which breaks a syntax's rules overrules all that went before.
constexpr int kMaxEvidence = 5;

}  // namespace

IfpReading FaxStream::Next(Bytes packet) {
    const IfpPacket as1998(ByteCursor(packet), {T38Syntax::Of1998, position_});
    const IfpPacket as2002(ByteCursor(packet), {T38Syntax::Of2002, position_});
    evidenceFor2002_ =
        std::clamp(evidenceFor2002_ + as1998.GetDoubt() - as2002.GetDoubt(), -kMaxEvidence, kMaxEvidence);

    const IfpReading reading{GetSyntax(), position_};
    position_ = (reading.syntax == T38Syntax::Of1998 ? as1998 : as2002).GetPositionAfter();
    return reading;
}

IfpReading FaxStream::NextDatagram(std::uint16_t sequenceNumber, Bytes packet,
                                   const per::Value& secondaries) {
    std::optional<Seen>& seen = seen_[sequenceNumber % kRemembered];
    // Sequence numbers wrap, so order is the sign of their 16-bit difference.
    const auto ahead = static_cast<std::int16_t>(sequenceNumber - expected_);
    if (ahead < 0 && -ahead <= static_cast<int>(kRemembered)) {
        const bool isRepeat = seen && seen->sequenceNumber == sequenceNumber;
        return isRepeat ? seen->reading : IfpReading{GetSyntax(), HdlcPosition::Address};
    }
    if (ahead != 0) {
        Recover(static_cast<std::uint16_t>(ahead), secondaries);
    }
    expected_ = sequenceNumber + 1;
    seen = Seen{sequenceNumber, Next(packet)};
    return seen->reading;
}

void FaxStream::Recover(std::size_t lost, const per::Value& secondaries) {
    std::vector<Bytes> copies;
    for (const per::Value copy : secondaries) {
        if (copies.size() < std::min(lost, kRemembered)) {
            copies.push_back(copy.Octets());
        }
    }
    if (copies.size() < lost) {
        position_ = HdlcPosition::Address;
    }
    for (std::size_t age = copies.size(); age > 0; --age) {
        Next(copies[age - 1]);
    }
}

}  // namespace tamsor::decode
