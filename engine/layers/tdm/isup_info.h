// What is kept of one ISUP message, from an SS7 link or from the body of a SIP-T message.
#pragma once

#include <cstdint>
#include <string>

#include "libs/decode/decoded_field.h"

namespace tamsor {

class CRecordArchive;
class CTsqEvent;

// Appends an address signal, 0 to 9 or A to F, unless the number has its 35 digits already.
void AppendAddressDigit(std::string& number, std::uint32_t digit);

class CIsupInfo {
public:
    static constexpr std::int32_t kIam = 1;
    static constexpr std::int32_t kRelease = 12;
    static constexpr std::int32_t kRlc = 16;

    // Takes one record; false when it is not one of ISUP's.
    bool Read(const DecodedField& field);

    // The code of ITU-T Q.763, or -1.
    std::int32_t GetMessageType() const { return messageType_; }
    std::uint16_t GetCircuit() const { return circuit_; }
    const std::string& GetCalledNumber() const { return calledNumber_; }
    const std::string& GetCallingNumber() const { return callingNumber_; }
    std::uint8_t GetReleaseCause() const { return releaseCause_; }

    bool Match(const CTsqEvent& event) const;
    void Serialize(CRecordArchive& archive);

private:
    std::int32_t messageType_ = -1;
    std::uint16_t circuit_ = 0;
    std::uint8_t releaseCause_ = 0;
    std::string calledNumber_;
    std::string callingNumber_;
};

}  // namespace tamsor
