// What is kept of one Q.931 or QSIG call-control message, from a D channel or from a TCP backhaul.
// Built on the decode worker; read by any thread once its layer is stored.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/handle.h"
#include "libs/decode/decoded_field.h"

namespace tamsor {

class CCallMessage;
class CRecordArchive;
class CTrafficStatistics;
class CTsqEvent;

class CQ931Info {
public:
    static constexpr std::size_t kMaxNumberLength = 35;

    virtual ~CQ931Info() = default;

    // Takes the records of a message; others are passed over. QSIG also takes the connected party.
    void Fill(DecodedFields fields);

    virtual bool IsQsig() const { return false; }
    // The code of ITU-T Q.931, or -1.
    std::int32_t GetMessageType() const { return messageType_; }
    std::uint16_t GetCallReference() const { return callReference_; }
    std::uint8_t GetChannel() const { return channel_; }
    std::uint8_t GetReleaseCause() const { return releaseCause_; }
    const std::string& GetCallingNumber() const { return callingNumber_; }
    const std::string& GetCalledNumber() const { return calledNumber_; }
    const std::string& GetCallingSubaddress() const { return callingSubaddress_; }
    const std::string& GetCalledSubaddress() const { return calledSubaddress_; }

    // Criteria of the ISDN group; QSIG answers those of its own.
    virtual bool Match(const CTsqEvent& event) const;
    // The message-type counters, which the ISDN and QSIG messages share.
    void Count(CTrafficStatistics& statistics) const;
    // A call message of kind Q931, identified by the call reference.
    Handle<CCallMessage> CreateCallMessage(std::string_view summary) const;

    virtual void Serialize(CRecordArchive& archive);

protected:
    virtual bool ReadExtra(const DecodedField&) { return false; }
    // The criteria shared by both forms, given the ids of the form.
    struct CommonCriteria;
    bool MatchCommon(const CTsqEvent& event, const CommonCriteria& ids) const;

private:
    std::int32_t messageType_ = -1;
    std::uint16_t callReference_ = 0;
    std::uint8_t channel_ = 0;
    std::uint8_t releaseCause_ = 0;
    std::string callingNumber_;
    std::string calledNumber_;
    std::string callingSubaddress_;
    std::string calledSubaddress_;
};

class CQsigInfo final : public CQ931Info {
public:
    bool IsQsig() const override { return true; }
    const std::string& GetConnectedNumber() const { return connectedNumber_; }
    const std::string& GetConnectedSubaddress() const { return connectedSubaddress_; }

    bool Match(const CTsqEvent& event) const override;
    void Serialize(CRecordArchive& archive) override;

private:
    bool ReadExtra(const DecodedField& field) override;

    std::string connectedNumber_;
    std::string connectedSubaddress_;
};

// A number or subaddress as a record keeps it: at most 35 characters.
std::string NumberText(std::string_view text);

}  // namespace tamsor
