// The records of a TDM layer: an ISDN frame with its Q.931 or QSIG message, or an SS7 signal unit with its
// routing label and ISUP or TUP message. Built on the decode worker; read by any thread once stored.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/handle.h"
#include "engine/layers/tdm/isup_info.h"
#include "engine/layers/tdm/q931_info.h"

namespace tamsor {

class CCallMessage;

enum class IsdnKind : std::int32_t { None = -1, WithoutMessage = 1, Q931 = 2, Qsig = 3 };
enum class Ss7Kind : std::int32_t { None = -1, Lssu = 2, Msu = 3 };

// The user parts that the records know, by MTP's service indicator.
enum class Ss7UserPart : std::int32_t {
    None = -1,
    NetworkManagement = 0,
    SpecialLinkTest = 2,
    Tup = 4,
    Isup = 5,
};

class CIsdnInfo {
public:
    static constexpr std::size_t kMaxAddressLength = 17;

    // Makes the message record of the kind.
    void SetKind(IsdnKind kind);
    // The channel word's high half is the board, and direction 0 runs from span A to span B.
    void SetAddresses(std::uint32_t channelWord);

    IsdnKind GetKind() const { return kind_; }
    const std::string& GetSource() const { return source_; }
    const std::string& GetDestination() const { return destination_; }
    // The Q.931 record, or else the QSIG one; null for neither.
    const CQ931Info* GetMessage() const;
    CQ931Info* GetMessage();

    bool Match(const CTsqEvent& event) const;
    void Count(CTrafficStatistics& statistics) const;
    void Serialize(CRecordArchive& archive);

private:
    IsdnKind kind_ = IsdnKind::None;
    std::string source_;
    std::string destination_;
    std::unique_ptr<CQ931Info> q931_;
    std::unique_ptr<CQsigInfo> qsig_;
};

class CTupInfo {
public:
    static constexpr std::int32_t kIam = 17;

    // Takes one record; false when it is not one of TUP's.
    bool Read(const DecodedField& field);

    std::int32_t GetMessageType() const { return messageType_; }
    std::uint16_t GetCircuit() const { return circuit_; }
    const std::string& GetAddressSignals() const { return addressSignals_; }

    bool Match(const CTsqEvent& event) const;
    void Count(CTrafficStatistics& statistics) const;
    void Serialize(CRecordArchive& archive);

private:
    std::int32_t messageType_ = -1;
    std::uint16_t circuit_ = 0;
    std::string addressSignals_;
};

class CSs7MsuInfo {
public:
    static constexpr std::size_t kMaxPointCodeLength = 17;

    // Makes the ISUP or TUP record for those user parts.
    void SetUserPart(std::int32_t userPart);
    void SetOriginatingPointCode(std::string text) { originatingPointCode_ = Cut(std::move(text)); }
    void SetDestinationPointCode(std::string text) { destinationPointCode_ = Cut(std::move(text)); }

    std::int32_t GetUserPart() const { return userPart_; }
    const std::string& GetOriginatingPointCode() const { return originatingPointCode_; }
    const std::string& GetDestinationPointCode() const { return destinationPointCode_; }
    const CIsupInfo* GetIsup() const { return isup_.get(); }
    CIsupInfo* GetIsup() { return isup_.get(); }
    const CTupInfo* GetTup() const { return tup_.get(); }
    CTupInfo* GetTup() { return tup_.get(); }

    bool Match(const CTsqEvent& event) const;
    void Count(CTrafficStatistics& statistics) const;
    void Serialize(CRecordArchive& archive);

private:
    static std::string Cut(std::string text);

    std::int32_t userPart_ = -1;
    std::unique_ptr<CIsupInfo> isup_;
    std::unique_ptr<CTupInfo> tup_;
    std::string originatingPointCode_;
    std::string destinationPointCode_;
};

class CSs7Info {
public:
    // Makes the MSU record for an MSU.
    void SetKind(Ss7Kind kind);

    Ss7Kind GetKind() const { return kind_; }
    const CSs7MsuInfo* GetMsu() const { return msu_.get(); }
    CSs7MsuInfo* GetMsu() { return msu_.get(); }

    bool Match(const CTsqEvent& event) const;
    void Count(CTrafficStatistics& statistics) const;
    void Serialize(CRecordArchive& archive);

private:
    Ss7Kind kind_ = Ss7Kind::None;
    std::unique_ptr<CSs7MsuInfo> msu_;
};

// The counters of the ISUP message types that traffic statistics show.
void CountIsup(const CIsupInfo& isup, CTrafficStatistics& statistics);

}  // namespace tamsor
