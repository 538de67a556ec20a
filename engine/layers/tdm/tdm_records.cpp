/*
 * Implements the nested records under a TDM layer: making them, reading TUP fields, matching
 * filters and counting traffic. Each SetKind or SetUserPart makes the nested record that its value
 * calls for and keeps those made earlier. Match and Count answer what their own level knows and
 * hand the rest down, for SS7 from the signal unit to the MSU and on to its TUP or ISUP message.
 * Because old nested records stay, the stored kind or user part decides which one a filter
 * reaches. Two tables tie message types to their counters and, for TUP, to filter criteria.
 */
#include "engine/layers/tdm/tdm_records.h"

#include "engine/base/record_archive.h"
#include "engine/base/traffic_statistics.h"
#include "engine/layers/filter/tsq_event.h"
#include "engine/layers/tdm/span_names.h"

namespace tamsor {
namespace {

using Id = FilterCriterionId;

// An empty criterion or counter leaves the row out of that use. The TUP table serves both matching
// and counting; the ISUP one serves counting alone, so its criteria are empty.
struct TypeRow {
    std::int32_t messageType;
    std::optional<FilterCriterionId> criterion;
    std::optional<TrafficCounter> counter;
};

constexpr TypeRow kTupTypes[] = {
    {CTupInfo::kIam, Id::TupIam, TrafficCounter::Ss7TupIam},
    {20, Id::TupAcm, TrafficCounter::Ss7TupAcm},
    {6, Id::TupAnu, TrafficCounter::Ss7TupAnu},
    {70, Id::TupClf, TrafficCounter::Ss7TupClf},
    {23, Id::TupRlg, TrafficCounter::Ss7TupRlg},
};

constexpr TypeRow kIsupCounters[] = {
    {1, {}, TrafficCounter::Ss7IsupIam},
    {6, {}, TrafficCounter::Ss7IsupAcm},
    {9, {}, TrafficCounter::Ss7IsupAnm},
    {12, {}, TrafficCounter::Ss7IsupRelease},
    {16, {}, TrafficCounter::Ss7IsupReleaseComplete},
};

// A type without a row adds nothing. No type has two rows in either table, so a message adds at
// most one counter here.
void CountType(std::span<const TypeRow> rows, std::int32_t type, CTrafficStatistics& statistics) {
    for (const TypeRow& row : rows) {
        if (row.messageType == type && row.counter) {
            statistics.Add(*row.counter);
        }
    }
}

// A name longer than 17 characters is cut; "3-Span B" has 8 and stays whole.
std::string AddressText(const std::string& name) {
    return name.substr(0, CIsdnInfo::kMaxAddressLength);
}

}  // namespace

void CountIsup(const CIsupInfo& isup, CTrafficStatistics& statistics) {
    CountType(kIsupCounters, isup.GetMessageType(), statistics);
}

// Going back to a kind finds its record as it was left. WithoutMessage makes no record.
void CIsdnInfo::SetKind(IsdnKind kind) {
    kind_ = kind;
    if (kind == IsdnKind::Q931 && !q931_) {
        q931_ = std::make_unique<CQ931Info>();
    } else if (kind == IsdnKind::Qsig && !qsig_) {
        qsig_ = std::make_unique<CQsigInfo>();
    }
}

// For 0x00030001 the board is 3 and the low half is nonzero, so the frame runs from span 1 to span
// 0. Any nonzero low half counts as the second span. The names are copied now, so renaming a span
// later does not change this record.
void CIsdnInfo::SetAddresses(std::uint32_t channelWord) {
    const int board = static_cast<int>(channelWord >> 16);
    const bool fromFirstSpan = (channelWord & 0xFFFF) == 0;
    // The shift leaves 0 to 65535, never a negative number, so the upper bound is the only one to
    // test.
    if (board >= kMaxTdmBoards) {
        source_.clear();
        destination_.clear();
        return;
    }
    source_ = AddressText(GetSpanName(board, fromFirstSpan ? 0 : 1));
    destination_ = AddressText(GetSpanName(board, fromFirstSpan ? 1 : 0));
}

const CQ931Info* CIsdnInfo::GetMessage() const {
    // The choice goes by which record exists, not by kind_. A QSIG record can be returned here
    // because its pointer converts to one of CQ931Info.
    return q931_ ? q931_.get() : qsig_.get();
}

CQ931Info* CIsdnInfo::GetMessage() {
    return q931_ ? q931_.get() : qsig_.get();
}

// The first three criteria are settled by the kind alone. The others are asked of the message
// record, so a frame without a message matches none of them.
bool CIsdnInfo::Match(const CTsqEvent& event) const {
    switch (event.GetFieldId()) {
    case Id::IsdnRrFrames:
        return kind_ == IsdnKind::WithoutMessage;
    case Id::IsdnQ931Frames:
        return kind_ == IsdnKind::Q931;
    case Id::QsigFrames:
        return kind_ == IsdnKind::Qsig;
    default:
        break;
    }
    if (kind_ == IsdnKind::Q931 && q931_) {
        return q931_->Match(event);
    }
    if (kind_ == IsdnKind::Qsig && qsig_) {
        return qsig_->Match(event);
    }
    return false;
}

// Each frame counts once as an ISDN packet, and then either as a frame without a message or by its
// message.
void CIsdnInfo::Count(CTrafficStatistics& statistics) const {
    statistics.Add(TrafficCounter::IsdnPackets);
    if (kind_ == IsdnKind::WithoutMessage) {
        statistics.Add(TrafficCounter::IsdnRr);
    } else if (const CQ931Info* message = GetMessage()) {
        message->Count(statistics);
    }
}

void CIsdnInfo::Serialize(CRecordArchive& archive) {
    archive(kind_, source_, destination_, q931_, qsig_);
}

// A repeated type or circuit replaces the earlier one, while address digits add up in the order of
// the records. The circuit keeps the low 16 bits: 0x10005 is stored as 5.
bool CTupInfo::Read(const DecodedField& field) {
    switch (field.id) {
    case FieldId::TupMessageType:
        messageType_ = static_cast<std::int32_t>(field.value);
        return true;
    case FieldId::TupCircuit:
        circuit_ = static_cast<std::uint16_t>(field.value);
        return true;
    case FieldId::TupAddressDigit:
        AppendAddressDigit(addressSignals_, field.value);
        return true;
    default:
        return false;
    }
}

bool CTupInfo::Match(const CTsqEvent& event) const {
    for (const TypeRow& row : kTupTypes) {
        // An empty criterion equals no field id. Once a row has the criterion, its answer is
        // final: TupAcm is true for type 20 and false for type 17, with no further row tried.
        if (row.criterion == event.GetFieldId()) {
            return row.messageType == messageType_;
        }
    }
    switch (event.GetFieldId()) {
    case Id::TupCic:
        return event.CompareUnsigned(circuit_);
    case Id::TupAddressSignal:
        return event.CompareText(addressSignals_);
    default:
        return false;
    }
}

void CTupInfo::Count(CTrafficStatistics& statistics) const {
    CountType(kTupTypes, messageType_, statistics);
}

void CTupInfo::Serialize(CRecordArchive& archive) {
    archive(messageType_, circuit_, addressSignals_);
}

// Other user parts are stored as they are but make no record. A record made earlier is kept, so
// the same user part given twice does not lose what was read.
void CSs7MsuInfo::SetUserPart(std::int32_t userPart) {
    userPart_ = userPart;
    if (userPart == static_cast<std::int32_t>(Ss7UserPart::Isup) && !isup_) {
        isup_ = std::make_unique<CIsupInfo>();
    } else if (userPart == static_cast<std::int32_t>(Ss7UserPart::Tup) && !tup_) {
        tup_ = std::make_unique<CTupInfo>();
    }
}

// "255.255.255" has 11 characters and passes whole. A longer run can be cut inside a part:
// "255.255.255.255.255" becomes "255.255.255.255.2".
std::string CSs7MsuInfo::Cut(std::string text) {
    if (text.size() > kMaxPointCodeLength) {
        text.resize(kMaxPointCodeLength);
    }
    return text;
}

bool CSs7MsuInfo::Match(const CTsqEvent& event) const {
    switch (event.GetFieldId()) {
    case Id::Ss7SnmFrames:
        return userPart_ == static_cast<std::int32_t>(Ss7UserPart::NetworkManagement);
    case Id::Ss7MtnsFrames:
        return userPart_ == static_cast<std::int32_t>(Ss7UserPart::SpecialLinkTest);
    case Id::IsupFrames:
        return userPart_ == static_cast<std::int32_t>(Ss7UserPart::Isup);
    case Id::TupFrames:
        return userPart_ == static_cast<std::int32_t>(Ss7UserPart::Tup);
    case Id::Ss7Opc:
        return event.CompareText(originatingPointCode_);
    case Id::Ss7Dpc:
        return event.CompareText(destinationPointCode_);
    default:
        break;
    }
    // The user part is tested first, so a record left from an earlier one is not asked.
    if (userPart_ == static_cast<std::int32_t>(Ss7UserPart::Tup) && tup_) {
        return tup_->Match(event);
    }
    if (userPart_ == static_cast<std::int32_t>(Ss7UserPart::Isup) && isup_) {
        return isup_->Match(event);
    }
    return false;
}

void CSs7MsuInfo::Count(CTrafficStatistics& statistics) const {
    // The enum has a fixed underlying type, so any stored number may be cast to it. A user part
    // with no case adds no counter here, though CSs7Info has already counted the MSU.
    switch (static_cast<Ss7UserPart>(userPart_)) {
    case Ss7UserPart::NetworkManagement:
        statistics.Add(TrafficCounter::Ss7Snm);
        break;
    case Ss7UserPart::SpecialLinkTest:
        statistics.Add(TrafficCounter::Ss7Mtns);
        break;
    case Ss7UserPart::Isup:
        if (isup_) {
            CountIsup(*isup_, statistics);
        }
        break;
    case Ss7UserPart::Tup:
        if (tup_) {
            tup_->Count(statistics);
        }
        break;
    default:
        break;
    }
}

void CSs7MsuInfo::Serialize(CRecordArchive& archive) {
    archive(originatingPointCode_, destinationPointCode_, userPart_, isup_, tup_);
}

// Only an MSU has a nested record. A later change to Lssu keeps it, and Match and Count then pass
// it by because of kind_.
void CSs7Info::SetKind(Ss7Kind kind) {
    kind_ = kind;
    if (kind == Ss7Kind::Msu && !msu_) {
        msu_ = std::make_unique<CSs7MsuInfo>();
    }
}

bool CSs7Info::Match(const CTsqEvent& event) const {
    switch (event.GetFieldId()) {
    case Id::Ss7LssuFrames:
        return kind_ == Ss7Kind::Lssu;
    case Id::Ss7MsuFrames:
        return kind_ == Ss7Kind::Msu;
    default:
        return kind_ == Ss7Kind::Msu && msu_ && msu_->Match(event);
    }
}

// Counters add up level by level: an ISUP message of type 1 adds one each to Ss7Packets, Ss7Msu
// and Ss7IsupIam. A unit of neither kind adds to Ss7Packets alone.
void CSs7Info::Count(CTrafficStatistics& statistics) const {
    statistics.Add(TrafficCounter::Ss7Packets);
    if (kind_ == Ss7Kind::Lssu) {
        statistics.Add(TrafficCounter::Ss7Lssu);
    } else if (kind_ == Ss7Kind::Msu) {
        statistics.Add(TrafficCounter::Ss7Msu);
        if (msu_) {
            msu_->Count(statistics);
        }
    }
}

void CSs7Info::Serialize(CRecordArchive& archive) {
    archive(kind_, msu_);
}

}  // namespace tamsor
