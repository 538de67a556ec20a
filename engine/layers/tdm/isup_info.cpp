#include "engine/layers/tdm/isup_info.h"

#include "engine/base/record_archive.h"
#include "engine/layers/filter/tsq_event.h"
#include "libs/decode/text_format.h"

namespace tamsor {
namespace {

using Id = FilterCriterionId;

constexpr std::size_t kMaxDigits = 35;

struct TypeCriterion {
    FilterCriterionId id;
    std::int32_t messageType;
};

constexpr TypeCriterion kTypeCriteria[] = {
    {Id::IsupIam, 1},   {Id::IsupAnm, 9},  {Id::IsupAcm, 6},   {Id::IsupRel, 12}, {Id::IsupRlc, 16},
    {Id::IsupBla, 21},  {Id::IsupBlo, 19}, {Id::IsupCcr, 17},  {Id::IsupCfn, 47}, {Id::IsupCbg, 24},
    {Id::IsupCbga, 26}, {Id::IsupCgu, 25}, {Id::IsupCgua, 27}, {Id::IsupCot, 5},  {Id::IsupCpg, 44},
    {Id::IsupCqm, 42},  {Id::IsupCqr, 43}, {Id::IsupFac, 51},  {Id::IsupFot, 8},  {Id::IsupGra, 41},
    {Id::IsupGrs, 23},  {Id::IsupInf, 4},  {Id::IsupInr, 3},   {Id::IsupLpa, 36}, {Id::IsupPam, 40},
    {Id::IsupRes, 14},  {Id::IsupRsc, 18}, {Id::IsupSus, 13},  {Id::IsupUbl, 20}, {Id::IsupUba, 22},
    {Id::IsupUcic, 46},
};

}  // namespace

void AppendAddressDigit(std::string& number, std::uint32_t digit) {
    if (number.size() < kMaxDigits) {
        decode::AppendHexDigits(number, digit & 0xF, 1);
    }
}

bool CIsupInfo::Read(const DecodedField& field) {
    switch (field.id) {
    case FieldId::IsupMessageType:
        messageType_ = static_cast<std::int32_t>(field.value);
        return true;
    case FieldId::IsupCircuit:
        circuit_ = static_cast<std::uint16_t>(field.value);
        return true;
    case FieldId::ReleaseCause:
        releaseCause_ = static_cast<std::uint8_t>(field.value);
        return true;
    case FieldId::IsupCallingDigit:
        AppendAddressDigit(callingNumber_, field.value);
        return true;
    case FieldId::IsupCalledDigit:
        AppendAddressDigit(calledNumber_, field.value);
        return true;
    default:
        return false;
    }
}

bool CIsupInfo::Match(const CTsqEvent& event) const {
    for (const TypeCriterion& criterion : kTypeCriteria) {
        if (criterion.id == event.GetFieldId()) {
            return messageType_ == criterion.messageType;
        }
    }
    switch (event.GetFieldId()) {
    case Id::IsupCic:
        return event.CompareUnsigned(circuit_);
    case Id::IsupCalledPartyNumber:
        return event.CompareText(calledNumber_);
    case Id::IsupCallingPartyNumber:
        return event.CompareText(callingNumber_);
    case Id::IsupReleaseCause:
        return event.CompareUnsigned(releaseCause_);
    default:
        return false;
    }
}

void CIsupInfo::Serialize(CRecordArchive& archive) {
    archive(messageType_, circuit_, calledNumber_, callingNumber_, releaseCause_);
}

}  // namespace tamsor
