/*
 * Reads the decoder's field records into one flat record of verb, response code, ids and media,
 * and answers filters, statistics and call building from it. Fill runs first and a few tables
 * steer it, mapping fields to verbs and to text members. After that the record stays as it is
 * except for one lent media endpoint, which CMgcpMediaLoan sets when it is made and takes back
 * when it is destroyed. The loan can change while other threads read, so it is touched only under
 * loanLock_, and matching and call messages see it through GetAllMedia.
 */
#include "engine/layers/mgcp/mgcp_layer.h"

#include "engine/base/record_archive.h"
#include "engine/base/traffic_statistics.h"
#include "engine/layers/filter/tsq_event.h"
#include "libs/decode/text_scan.h"

namespace tamsor {
namespace {

using Id = FilterCriterionId;

// Seven digits give at most 9999999, which fits the 32-bit code.
constexpr std::size_t kMaxResponseCodeLength = 7;
constexpr std::uint32_t kFirstErrorCode = 400;

// The criterion is empty for verbs that no filter asks for by name.
struct Verb {
    FieldId field;
    MgcpVerbId id;
    std::optional<FilterCriterionId> criterion;
};

constexpr Verb kVerbs[] = {
    {FieldId::MgcpEpcf, MgcpVerbId::Epcf, Id::MgcpEpcf}, {FieldId::MgcpCrcx, MgcpVerbId::Crcx, Id::MgcpCrcx},
    {FieldId::MgcpMdcx, MgcpVerbId::Mdcx, Id::MgcpMdcx}, {FieldId::MgcpDlcx, MgcpVerbId::Dlcx, Id::MgcpDlcx},
    {FieldId::MgcpRqnt, MgcpVerbId::Rqnt, Id::MgcpRqnt}, {FieldId::MgcpNtfy, MgcpVerbId::Ntfy, Id::MgcpNtfy},
    {FieldId::MgcpAuep, MgcpVerbId::Auep, Id::MgcpAuep}, {FieldId::MgcpAucx, MgcpVerbId::Aucx, Id::MgcpAucx},
    {FieldId::MgcpRsip, MgcpVerbId::Rsip, Id::MgcpRsip}, {FieldId::MgcpOtherVerb, MgcpVerbId::Other},
    {FieldId::MgcpResponse, MgcpVerbId::Response},
};

struct VerbCounter {
    MgcpVerbId verb;
    TrafficCounter counter;
};

constexpr VerbCounter kVerbCounters[] = {
    {MgcpVerbId::Crcx, TrafficCounter::MgcpCrcxs},
    {MgcpVerbId::Mdcx, TrafficCounter::MgcpMdcxs},
    {MgcpVerbId::Dlcx, TrafficCounter::MgcpDlcxs},
};

// Where the text of each record goes, by the order of the layer's members.
enum class TextSlot {
    // Each value is an index into the slots array in Fill, so the two orders must change together.
    ConnectionId1,
    ConnectionId2,
    CallId,
    EndpointId1,
    EndpointId2,
    EndpointId3,
    Transaction
};

struct TextField {
    FieldId field;
    TextSlot slot;
};

constexpr TextField kTextFields[] = {
    {FieldId::MgcpEndpointId, TextSlot::EndpointId1},
    {FieldId::MgcpCallId, TextSlot::CallId},
    {FieldId::MgcpConnectionId, TextSlot::ConnectionId1},
    {FieldId::MgcpThirdEndpointId, TextSlot::EndpointId3},
    {FieldId::MgcpSecondEndpointId, TextSlot::EndpointId2},
    {FieldId::MgcpSecondConnectionId, TextSlot::ConnectionId2},
    {FieldId::MgcpTransactionId, TextSlot::Transaction},
};

// Whole division drops the last two digits: 403 / 100 is 4, while 4000 / 100 is 40 and in neither
// error class. A command's code 0 is in neither as well.
bool IsInClass(std::uint32_t code, std::uint32_t hundreds) {
    return code / 100 == hundreds;
}

}  // namespace

void CMgcpInfo::Fill(const FillInput& input) {
    // In the order of TextSlot: ConnectionId1 is 0 and Transaction is 6.
    std::string* const slots[] = {&connectionIds_[0], &connectionIds_[1], &callId_,       &endpointIds_[0],
                                  &endpointIds_[1],   &endpointIds_[2],   &transactionId_};
    // The address in force for the ports that follow it.
    std::optional<IpAddress> address;
    for (DecodedFields rest = input.fields; !rest.empty(); rest = rest.subspan(1)) {
        const DecodedField& field = rest.front();
        if (field.id == FieldId::UnrecognisedMessage) {
            // Discards a verb read earlier, so the message matches no verb criterion and adds to
            // no verb counter. Texts already read stay.
            verb_ = MgcpVerbId::None;
            return;
        }
        if (const auto* verb = std::ranges::find(kVerbs, field.id, &Verb::field); verb != std::end(kVerbs)) {
            // A later verb record replaces an earlier one, and the same goes for the texts below.
            verb_ = verb->id;
            continue;
        }
        if (const auto* text = std::ranges::find(kTextFields, field.id, &TextField::field);
            text != std::end(kTextFields)) {
            *slots[static_cast<int>(text->slot)] = field.text.substr(0, kMaxTextLength);
            continue;
        }
        switch (field.id) {
        case FieldId::MgcpResponseCode:
            responseCode_ = decode::LeadingDecimal(field.text.substr(0, kMaxResponseCodeLength));
            break;
        case FieldId::MediaAddress:
        case FieldId::MediaAddressIpv6:
            address = ReadMediaAddress(field);
            break;
        case FieldId::MediaPort:
            // A port before any address says nothing.
            if (address) {
                AddMediaEndpoint(media_,
                                 {*address, static_cast<std::uint16_t>(decode::LeadingDecimal(field.text))});
            }
            break;
        case FieldId::MappedPayloadType:
            if (!media_.empty()) {
                // Gets the remaining records, not just this one, because the encoding and clock
                // rate follow it.
                AddPayloadMapping(media_.back().formats, rest);
            }
            break;
        // These were read along with the payload type. They need cases of their own because the
        // default case would end the walk and lose later media.
        case FieldId::MappedEncoding:
        case FieldId::MappedClockRate:
            break;
        default:
            // A record of a kind not listed here ends the message's part; what follows it is
            // ignored.
            return;
        }
    }
}

void CMgcpInfo::LendMedia(const MediaEndpoint& endpoint) const {
    // There is room for one loan: a second replaces the first, and ending either clears it.
    const std::lock_guard lock(loanLock_);
    lentMedia_ = endpoint;
}

void CMgcpInfo::EndMediaLoan() const {
    const std::lock_guard lock(loanLock_);
    lentMedia_.reset();
}

MediaList CMgcpInfo::GetAllMedia() const {
    // Returns a copy, so that the caller can search it after the lock is released. The lock covers
    // only the loan, as media_ does not change once filled.
    MediaList media = media_;
    const std::lock_guard lock(loanLock_);
    if (lentMedia_) {
        media.push_back(*lentMedia_);
    }
    return media;
}

bool CMgcpInfo::HasMediaChannels() const {
    const std::lock_guard lock(loanLock_);
    return !media_.empty() || lentMedia_.has_value();
}

std::optional<bool> CMgcpInfo::Match(const CTsqEvent& event) const {
    if (event.GetProtocolId() == FilterProtocolId::Mgcp) {
        return MatchMgcpCriterion(event);
    }
    return std::nullopt;
}

bool CMgcpInfo::MatchMgcpCriterion(const CTsqEvent& event) const {
    // Slots that the message did not fill take part as empty texts.
    const auto compareAny = [&](const auto& texts) {
        return std::ranges::any_of(texts, [&](const std::string& text) { return event.CompareText(text); });
    };
    switch (event.GetFieldId()) {
    case Id::MgcpPackets:
        return true;
    case Id::MgcpResponseCode:
        return event.CompareUnsigned(responseCode_);
    case Id::MgcpTransientError:
        return IsInClass(responseCode_, 4);
    case Id::MgcpPermanentError:
        return IsInClass(responseCode_, 5);
    case Id::MgcpCallId:
        return event.CompareText(callId_);
    case Id::MgcpConnectionId:
        return compareAny(connectionIds_);
    case Id::MgcpEndpointId:
        return compareAny(endpointIds_);
    case Id::MgcpMediaEndpoint:
        return MatchMediaEndpoint(event, GetAllMedia());
    case Id::MgcpSdpIpAddress:
        return MatchMediaAddress(event, GetAllMedia());
    case Id::MgcpSdpPortNumber:
        return MatchMediaPort(event, GetAllMedia());
    default:
        break;
    }
    // The event's field is wrapped in a filled optional, which never equals the empty criterion of
    // Other and Response.
    const auto* verb = std::ranges::find(kVerbs, std::optional(event.GetFieldId()), &Verb::criterion);
    return verb != std::end(kVerbs) && verb->id == verb_;
}

void CMgcpInfo::Count(CTrafficStatistics& statistics) const {
    statistics.Add(TrafficCounter::MgcpPackets);
    for (const VerbCounter& row : kVerbCounters) {
        if (row.verb == verb_) {
            statistics.Add(row.counter);
        }
    }
    // Counts each response from 400 up, so 510 is an error and 200 is not. The verb is tested too,
    // as only a response reports an outcome.
    if (verb_ == MgcpVerbId::Response && responseCode_ >= kFirstErrorCode) {
        statistics.Add(TrafficCounter::MgcpErrors);
    }
}

Handle<CCallMessage> CMgcpInfo::CreateCallMessage(const CLayer& layer, CallMessageMode) const {
    auto message = MakeHandle<CCallMessage>(CallMessageKind::Mgcp, layer.GetName(), callId_);
    message->transaction = transactionId_;
    message->mediaEndpoints = GetAllMedia();
    // The endpoint named by the command that creates a connection serves as the called party.
    if (verb_ == MgcpVerbId::Crcx) {
        message->startsCall = true;
        message->calledParty = GetEndpointId();
    }
    message->isMgcpResponse = verb_ == MgcpVerbId::Response;
    return message;
}

void CMgcpInfo::Serialize(CRecordArchive& archive) {
    // The loan is left out, as it belongs to a call being built and not to the message.
    archive(connectionIds_[0], connectionIds_[1], endpointIds_[0], endpointIds_[1], endpointIds_[2], callId_,
            transactionId_, responseCode_, verb_, media_);
}

CMgcpMediaLoan::CMgcpMediaLoan(LayerHandle layer, const MediaEndpoint& endpoint) : layer_(std::move(layer)) {
    // Reads layer_, since the parameter has been moved from. A null handle or a layer of another
    // protocol lends nothing.
    if (const CMgcpInfo* info = layer_ ? GetMgcpInfo(*layer_) : nullptr) {
        info->LendMedia(endpoint);
    }
}

CMgcpMediaLoan::~CMgcpMediaLoan() {
    // layer_ is released only after this body, so the record still exists here.
    if (const CMgcpInfo* info = layer_ ? GetMgcpInfo(*layer_) : nullptr) {
        info->EndMediaLoan();
    }
}

}  // namespace tamsor
