#include "engine/layers/tdm/q931_info.h"

#include "engine/base/record_archive.h"
#include "engine/base/traffic_statistics.h"
#include "engine/layers/call_message.h"
#include "engine/layers/filter/tsq_event.h"

namespace tamsor {
namespace {

using Id = FilterCriterionId;

enum Q931Type : std::int32_t {
    kAlerting = 1,
    kCallProceeding = 2,
    kProgress = 3,
    kSetup = 5,
    kConnect = 7,
    kSetupAck = 13,
    kConnectAck = 15,
    kSuspendReject = 33,
    kResumeReject = 34,
    kSuspend = 37,
    kResume = 38,
    kSuspendAck = 45,
    kResumeAck = 46,
    kDisconnect = 69,
    kRestart = 70,
    kRelease = 77,
    kRestartAck = 78,
    kReleaseComplete = 90,
    kNotify = 110,
    kStatusEnquiry = 117,
    kInformation = 123,
    kStatus = 125,
};

struct TypeCriterion {
    FilterCriterionId id;
    std::int32_t messageType;
};

constexpr TypeCriterion kIsdnTypes[] = {
    {Id::IsdnSetup, kSetup},
    {Id::IsdnCallProceeding, kCallProceeding},
    {Id::IsdnAlerting, kAlerting},
    {Id::IsdnConnect, kConnect},
    {Id::IsdnConnectAck, kConnectAck},
    {Id::IsdnDisconnect, kDisconnect},
    {Id::IsdnRelease, kRelease},
    {Id::IsdnReleaseComplete, kReleaseComplete},
    {Id::IsdnProgress, kProgress},
    {Id::IsdnSetupAck, kSetupAck},
    {Id::IsdnResume, kResume},
    {Id::IsdnResumeAck, kResumeAck},
    {Id::IsdnResumeReject, kResumeReject},
    {Id::IsdnSuspend, kSuspend},
    {Id::IsdnSuspendAck, kSuspendAck},
    {Id::IsdnSuspendReject, kSuspendReject},
    {Id::IsdnInformation, kInformation},
    {Id::IsdnNotify, kNotify},
    {Id::IsdnStatus, kStatus},
    {Id::IsdnStatusEnquiry, kStatusEnquiry},
};

constexpr TypeCriterion kQsigTypes[] = {
    {Id::QsigSetup, kSetup},
    {Id::QsigCallProceeding, kCallProceeding},
    {Id::QsigAlerting, kAlerting},
    {Id::QsigConnect, kConnect},
    {Id::QsigConnectAck, kConnectAck},
    {Id::QsigDisconnect, kDisconnect},
    {Id::QsigRelease, kRelease},
    {Id::QsigReleaseComplete, kReleaseComplete},
    {Id::QsigRestart, kRestart},
    {Id::QsigRestartAck, kRestartAck},
    {Id::QsigProgress, kProgress},
    {Id::QsigSetupAck, kSetupAck},
    {Id::QsigInformation, kInformation},
    {Id::QsigStatus, kStatus},
    {Id::QsigStatusEnquiry, kStatusEnquiry},
};

struct TypeCounter {
    std::int32_t messageType;
    TrafficCounter counter;
};

constexpr TypeCounter kTypeCounters[] = {
    {kSetup, TrafficCounter::IsdnSetup},           {kCallProceeding, TrafficCounter::IsdnCallProceeding},
    {kAlerting, TrafficCounter::IsdnAlerting},     {kConnect, TrafficCounter::IsdnConnect},
    {kConnectAck, TrafficCounter::IsdnConnectAck}, {kDisconnect, TrafficCounter::IsdnDisconnect},
    {kRelease, TrafficCounter::IsdnRelease},       {kReleaseComplete, TrafficCounter::IsdnReleaseComplete},
};

std::optional<bool> MatchType(std::span<const TypeCriterion> criteria, FilterCriterionId id,
                              std::int32_t type) {
    for (const TypeCriterion& criterion : criteria) {
        if (criterion.id == id) {
            return criterion.messageType == type;
        }
    }
    return std::nullopt;
}

}  // namespace

struct CQ931Info::CommonCriteria {
    std::span<const TypeCriterion> types;
    FilterCriterionId callReference;
    FilterCriterionId channel;
    FilterCriterionId releaseCause;
    FilterCriterionId calledNumber;
    FilterCriterionId callingNumber;
    FilterCriterionId calledSubaddress;
    FilterCriterionId callingSubaddress;
};

std::string NumberText(std::string_view text) {
    return std::string(text.substr(0, CQ931Info::kMaxNumberLength));
}

void CQ931Info::Fill(DecodedFields fields) {
    for (const DecodedField& field : fields) {
        switch (field.id) {
        case FieldId::Q931MessageType:
            messageType_ = static_cast<std::int32_t>(field.value);
            break;
        case FieldId::Q931CallReference:
            // The flag that tells the two sides apart is no part of the reference.
            callReference_ = static_cast<std::uint16_t>(field.value & 0x7FFF);
            break;
        case FieldId::Q931Channel:
            channel_ = static_cast<std::uint8_t>(field.value);
            break;
        case FieldId::ReleaseCause:
            releaseCause_ = static_cast<std::uint8_t>(field.value);
            break;
        case FieldId::Q931CallingNumber:
            callingNumber_ = NumberText(field.text);
            break;
        case FieldId::Q931CalledNumber:
            calledNumber_ = NumberText(field.text);
            break;
        case FieldId::Q931CallingSubaddress:
            callingSubaddress_ = NumberText(field.text);
            break;
        case FieldId::Q931CalledSubaddress:
            calledSubaddress_ = NumberText(field.text);
            break;
        default:
            ReadExtra(field);
            break;
        }
    }
}

bool CQ931Info::MatchCommon(const CTsqEvent& event, const CommonCriteria& ids) const {
    const FilterCriterionId id = event.GetFieldId();
    if (const std::optional<bool> answer = MatchType(ids.types, id, messageType_)) {
        return *answer;
    }
    if (id == ids.callReference) {
        return event.CompareUnsigned(callReference_);
    }
    if (id == ids.channel) {
        return event.CompareUnsigned(channel_);
    }
    if (id == ids.releaseCause) {
        return releaseCause_ != 0 && event.CompareUnsigned(releaseCause_);
    }
    if (id == ids.calledNumber) {
        return event.CompareText(calledNumber_);
    }
    if (id == ids.callingNumber) {
        return event.CompareText(callingNumber_);
    }
    if (id == ids.calledSubaddress) {
        return event.CompareText(calledSubaddress_);
    }
    if (id == ids.callingSubaddress) {
        return event.CompareText(callingSubaddress_);
    }
    return false;
}

bool CQ931Info::Match(const CTsqEvent& event) const {
    static constexpr CommonCriteria kIsdn{kIsdnTypes,
                                          Id::IsdnCallReference,
                                          Id::IsdnChannelNumber,
                                          Id::IsdnReleaseCause,
                                          Id::IsdnCalledPartyNumber,
                                          Id::IsdnCallingPartyNumber,
                                          Id::IsdnCalledPartySubaddress,
                                          Id::IsdnCallingPartySubaddress};
    return MatchCommon(event, kIsdn);
}

bool CQsigInfo::Match(const CTsqEvent& event) const {
    static constexpr CommonCriteria kQsig{kQsigTypes,
                                          Id::QsigCallReference,
                                          Id::QsigChannelNumber,
                                          Id::QsigReleaseCause,
                                          Id::QsigCalledPartyNumber,
                                          Id::QsigCallingPartyNumber,
                                          Id::QsigCalledPartySubaddress,
                                          Id::QsigCallingPartySubaddress};
    switch (event.GetFieldId()) {
    case Id::QsigFrames:
        return true;
    case Id::QsigConnectedNumber:
        return event.CompareText(connectedNumber_);
    case Id::QsigConnectedSubaddress:
        return event.CompareText(connectedSubaddress_);
    default:
        return MatchCommon(event, kQsig);
    }
}

void CQ931Info::Count(CTrafficStatistics& statistics) const {
    for (const TypeCounter& row : kTypeCounters) {
        if (row.messageType == messageType_) {
            statistics.Add(row.counter);
        }
    }
}

Handle<CCallMessage> CQ931Info::CreateCallMessage(std::string_view summary) const {
    auto message = MakeHandle<CCallMessage>(CallMessageKind::Q931, summary, std::to_string(callReference_));
    if (messageType_ == kSetup) {
        message->startsCall = true;
        message->callingParty = callingNumber_;
        message->calledParty = calledNumber_;
    } else if (messageType_ == kReleaseComplete) {
        message->endsCall = true;
    }
    return message;
}

void CQ931Info::Serialize(CRecordArchive& archive) {
    archive(releaseCause_, callReference_, channel_, calledNumber_, callingNumber_, messageType_,
            callingSubaddress_, calledSubaddress_);
}

bool CQsigInfo::ReadExtra(const DecodedField& field) {
    if (field.id == FieldId::QsigConnectedNumber) {
        connectedNumber_ = NumberText(field.text);
        return true;
    }
    if (field.id == FieldId::QsigConnectedSubaddress) {
        connectedSubaddress_ = NumberText(field.text);
        return true;
    }
    return false;
}

void CQsigInfo::Serialize(CRecordArchive& archive) {
    CQ931Info::Serialize(archive);
    archive(connectedNumber_, connectedSubaddress_);
}

}  // namespace tamsor
