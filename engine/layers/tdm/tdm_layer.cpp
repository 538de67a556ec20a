/*
 * Turns the decoder's flat list of records into a layer that holds an ISDN or an SS7 record, and
 * answers filters, statistics, addresses and call tracking from it. The two builders at the end
 * call SetFamily first, since it makes the record that they then dereference and fill in one pass.
 * Later queries check both family_ and the record's pointer, then forward to that record. The SS7
 * builder depends on the order of its input: the MSU has to precede its user part and point codes,
 * and the user part has to precede the message's own fields, or they are dropped.
 */
#include "engine/layers/tdm/tdm_layer.h"

#include <string_view>

#include "engine/base/record_archive.h"
#include "engine/layers/call_message.h"
#include "engine/layers/filter/tsq_event.h"

namespace tamsor {
namespace {

// A builder looks at no more records than these.
constexpr std::size_t kMaxFields = 2500;
// What the summary of a Q.931 message starts with on a D channel.
constexpr std::string_view kLinkPrefix = "Q.921->";
constexpr std::string_view kIsupMarker = "ISUP";
constexpr std::size_t kIsupPrefixLength = 6;  // "ISUP->"

// 3000 records are cut to the first 2500, and a shorter list passes whole. The minimum is needed
// because first() must not be asked for more than there is.
DecodedFields Bounded(DecodedFields fields) {
    return fields.first(std::min(fields.size(), kMaxFields));
}

// "%d.%d.%d" of the low, the middle and the high byte.
std::string PointCodeText(std::uint32_t value) {
    // 0x00030201 gives "1.2.3". Bits above the low 24 are ignored.
    return std::to_string(value & 0xFF) + '.' + std::to_string(value >> 8 & 0xFF) + '.' +
           std::to_string(value >> 16 & 0xFF);
}

// The parts of a run were written first to last; the text names them last to first. A run of other than
// three parts is written in the same reversed order.
std::string ReversedPointCode(const std::vector<std::uint32_t>& parts) {
    std::string text;
    // Parts read as 3, 2, 1 give "1.2.3". The text is empty only before the first part, so no dot
    // leads or trails.
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        if (!text.empty()) {
            text += '.';
        }
        text += std::to_string(*part);
    }
    return text;
}

// Reads what a run of records with the id holds, and leaves `index` on its last record.
template <class Each>
void ReadRun(DecodedFields fields, std::size_t& index, FieldId id, const Each& each) {
    // The caller's index is already on a record with this id, so the loop runs at least once and
    // the step back below cannot pass the start of the run.
    for (; index < fields.size() && fields[index].id == id; ++index) {
        each(fields[index]);
    }
    // The caller's own loop increments the index again. A run at 4 to 6 stops the scan at 7 and
    // returns 6, so record 7 is read next and not skipped.
    --index;
}

// A point code before the MSU has nowhere to go.
void SetPointCode(CSs7MsuInfo* msu, bool isOrigin, std::string text) {
    if (msu && isOrigin) {
        msu->SetOriginatingPointCode(std::move(text));
    } else if (msu) {
        msu->SetDestinationPointCode(std::move(text));
    }
}

}  // namespace

// A record that exists is kept, so a repeated call loses nothing already filled in. A change of
// family leaves the other family's record in place, which is why the readers test family_ as well
// as the pointer.
void CTdmLayer::SetFamily(SignallingFamily family) {
    family_ = family;
    if (family == SignallingFamily::Isdn && !isdn_) {
        isdn_ = std::make_unique<CIsdnInfo>();
    } else if (family == SignallingFamily::Ss7 && !ss7_) {
        ss7_ = std::make_unique<CSs7Info>();
    }
}

bool CTdmLayer::Match(const CTsqEvent& event) const {
    const FilterProtocolId group = event.GetProtocolId();
    if (group != FilterProtocolId::Isdn && group != FilterProtocolId::Qsig &&
        group != FilterProtocolId::Ss7) {
        return CLayer::Match(event);
    }
    // These two criteria need the family alone; the others are passed to the family's record, and
    // a layer without one matches none of them.
    switch (event.GetFieldId()) {
    case FilterCriterionId::Ss7Frames:
        return family_ == SignallingFamily::Ss7;
    case FilterCriterionId::IsdnFrames:
        return family_ == SignallingFamily::Isdn;
    default:
        break;
    }
    if (family_ == SignallingFamily::Isdn && isdn_) {
        return isdn_->Match(event);
    }
    if (family_ == SignallingFamily::Ss7 && ss7_) {
        return ss7_->Match(event);
    }
    return false;
}

void CTdmLayer::UpdateStatistics(CTrafficStatistics& statistics) const {
    if (family_ == SignallingFamily::Isdn && isdn_) {
        isdn_->Count(statistics);
    } else if (family_ == SignallingFamily::Ss7 && ss7_) {
        ss7_->Count(statistics);
    }
}

std::string CTdmLayer::GetSourceAddress() const {
    if (family_ == SignallingFamily::Isdn && isdn_) {
        return isdn_->GetSource();
    }
    // The address is the point code of the MSU. A layer without an MSU record, such as one built
    // from an LSSU alone, gives an empty string.
    const CSs7MsuInfo* msu = ss7_ ? ss7_->GetMsu() : nullptr;
    return family_ == SignallingFamily::Ss7 && msu ? msu->GetOriginatingPointCode() : std::string();
}

std::string CTdmLayer::GetDestinationAddress() const {
    if (family_ == SignallingFamily::Isdn && isdn_) {
        return isdn_->GetDestination();
    }
    const CSs7MsuInfo* msu = ss7_ ? ss7_->GetMsu() : nullptr;
    return family_ == SignallingFamily::Ss7 && msu ? msu->GetDestinationPointCode() : std::string();
}

// Gives a call message for Q.931, QSIG and ISUP, and null for everything else, TUP included. The
// mode makes no difference here.
Handle<CCallMessage> CTdmLayer::CreateCallMessage(CallMessageMode) const {
    const std::string_view name = GetName();
    if (family_ == SignallingFamily::Isdn && isdn_) {
        const CQ931Info* message = isdn_->GetMessage();
        if (!message) {
            return nullptr;
        }
        // The prefix is dropped by its length of 7, without comparing the text: "Q.921->SETUP"
        // becomes "SETUP". A name of 7 characters or fewer is kept whole, and so is a QSIG name.
        const bool dropLink = !message->IsQsig() && name.size() > kLinkPrefix.size();
        return message->CreateCallMessage(dropLink ? name.substr(kLinkPrefix.size()) : name);
    }
    const CSs7MsuInfo* msu = family_ == SignallingFamily::Ss7 && ss7_ ? ss7_->GetMsu() : nullptr;
    // The user part is tested besides the pointer, because an MSU keeps an ISUP record made for an
    // earlier user part.
    const CIsupInfo* isup =
        msu && msu->GetUserPart() == static_cast<std::int32_t>(Ss7UserPart::Isup) ? msu->GetIsup() : nullptr;
    if (!isup) {
        return nullptr;
    }
    std::string_view summary = name;
    // The marker may stand anywhere in the name. In "MTP3->ISUP->IAM" it is found at 6, and 6 + 6
    // = 12 leaves "IAM". The minimum keeps substr in range when the name ends right after "ISUP";
    // without a marker the whole name is used.
    if (const std::size_t marker = name.find(kIsupMarker); marker != std::string_view::npos) {
        summary = name.substr(std::min(name.size(), marker + kIsupPrefixLength));
    }
    auto message =
        MakeHandle<CCallMessage>(CallMessageKind::Isup, summary, std::to_string(isup->GetCircuit()));
    // Only these two types set a flag. Other ISUP messages are still returned, with summary and
    // circuit but no start or end marked here.
    if (isup->GetMessageType() == CIsupInfo::kIam) {
        message->startsCall = true;
        message->calledParty = isup->GetCalledNumber();
        message->callingParty = isup->GetCallingNumber();
    } else if (isup->GetMessageType() == CIsupInfo::kRlc) {
        message->endsCall = true;
    }
    return message;
}

void CTdmLayer::Serialize(CRecordArchive& archive) {
    CLayer::Serialize(archive);
    archive(family_, isdn_, ss7_);
}

Handle<CTdmLayer> BuildIsdnLayer(DecodedFields fields, std::uint32_t channelWord) {
    fields = Bounded(fields);
    auto layer = MakeHandle<CTdmLayer>();
    layer->SetFamily(SignallingFamily::Isdn);
    CIsdnInfo& isdn = *layer->GetIsdn();
    isdn.SetAddresses(channelWord);
    // Only the leading marker records set the kind, the last of them winning; the first record of
    // another id ends the loop.
    for (const DecodedField& field : fields) {
        if (field.id == FieldId::Q931) {
            isdn.SetKind(IsdnKind::Q931);
        } else if (field.id == FieldId::Q921WithoutMessage) {
            isdn.SetKind(IsdnKind::WithoutMessage);
        } else if (field.id == FieldId::Qsig) {
            isdn.SetKind(IsdnKind::Qsig);
        } else {
            break;
        }
    }
    // The message gets the whole bounded list, markers included. A frame without a message has no
    // record to fill.
    if (CQ931Info* message = isdn.GetMessage()) {
        message->Fill(fields);
    }
    return layer;
}

Handle<CTdmLayer> BuildSs7Layer(DecodedFields fields) {
    fields = Bounded(fields);
    auto layer = MakeHandle<CTdmLayer>();
    layer->SetFamily(SignallingFamily::Ss7);
    CSs7Info& ss7 = *layer->GetSs7();
    CSs7MsuInfo* msu = nullptr;
    CIsupInfo* isup = nullptr;
    CTupInfo* tup = nullptr;
    // The loop goes by index because ReadRun moves it past several records at once.
    for (std::size_t index = 0; index < fields.size(); ++index) {
        const DecodedField& field = fields[index];
        switch (field.id) {
        case FieldId::Ss7Lssu:
            ss7.SetKind(Ss7Kind::Lssu);
            break;
        case FieldId::Ss7Msu:
            ss7.SetKind(Ss7Kind::Msu);
            msu = ss7.GetMsu();
            break;
        case FieldId::Ss7UserPart:
            if (msu) {
                msu->SetUserPart(static_cast<std::int32_t>(field.value));
                // Both pointers are set anew for each user part, so later fields reach at most one
                // record. A user part other than ISUP or TUP clears both, and the fields that
                // follow are dropped.
                isup = msu->GetUserPart() == static_cast<std::int32_t>(Ss7UserPart::Isup) ? msu->GetIsup()
                                                                                          : nullptr;
                tup = msu->GetUserPart() == static_cast<std::int32_t>(Ss7UserPart::Tup) ? msu->GetTup()
                                                                                        : nullptr;
            }
            break;
        case FieldId::OriginatingPointCode:
        case FieldId::DestinationPointCode:
            // Here the whole point code is packed in one value; the next case handles one spread
            // over a run of records.
            SetPointCode(msu, field.id == FieldId::OriginatingPointCode, PointCodeText(field.value));
            break;
        case FieldId::OriginatingPointCodePart:
        case FieldId::DestinationPointCodePart: {
            std::vector<std::uint32_t> parts;
            const FieldId id = field.id;
            ReadRun(fields, index, id, [&](const DecodedField& part) { parts.push_back(part.value); });
            SetPointCode(msu, id == FieldId::OriginatingPointCodePart, ReversedPointCode(parts));
            break;
        }
        case FieldId::TupMessageType:
        case FieldId::TupCircuit:
        case FieldId::TupAddressDigit:
            if (tup) {
                tup->Read(field);
            }
            break;
        // Any id not named above is offered to the ISUP record, once a user part has selected it.
        default:
            if (isup) {
                isup->Read(field);
            }
            break;
        }
    }
    return layer;
}

}  // namespace tamsor
