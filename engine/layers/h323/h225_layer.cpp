/*
 * Keeps what was decoded from one H.225 message and answers filters, statistics and call tracking
 * from it. Fill has to run first: it copies the fields into members and tells the dynamic port
 * table which ports the call announces. Match, Count and CreateCallMessage then only read those
 * members. Filters and statistics share one table of message types, so they agree on what each
 * type is.
 */
#include "engine/layers/h323/h225_layer.h"

#include "engine/base/record_archive.h"
#include "engine/base/traffic_statistics.h"
#include "engine/layers/decoding/dynamic_port_table.h"
#include "engine/layers/filter/tsq_event.h"

namespace tamsor {
namespace {

using Id = FilterCriterionId;

struct MessageType {
    std::int32_t code;  // Q.931's
    FilterCriterionId criterion;
    std::optional<TrafficCounter> counter;
};

// Rows without a counter leave it empty: a filter can pick such a type, but Count gives it no
// counter of its own.
constexpr MessageType kMessageTypes[] = {
    {CH225Info::kSetup, Id::H323Setup, TrafficCounter::H225Setup},
    {2, Id::H323CallProceeding, TrafficCounter::H225CallProceeding},
    {1, Id::H323Alerting, TrafficCounter::H225Alerting},
    {7, Id::H323Connect, TrafficCounter::H225Connect},
    {90, Id::H323ReleaseComplete, TrafficCounter::H225ReleaseComplete},
    {3, Id::H323Progress},
    {13, Id::H323SetupAck},
    {38, Id::H323Resume},
    {46, Id::H323ResumeAck},
    {34, Id::H323ResumeReject},
    {37, Id::H323Suspend},
    {45, Id::H323SuspendAck},
    {33, Id::H323SuspendReject},
    {123, Id::H323Information},
    {110, Id::H323Notify},
    {125, Id::H323Status},
    {117, Id::H323StatusEnquiry},
};

IpAddress ReadAddress(const DecodedField& field) {
    return IpAddress::ParseIpv4(field.text).value_or(IpAddress::FromIpv4(0xFFFFFFFF));
}

}  // namespace

// Port 0 announces nothing. Any id other than FaxPortUdp counts as TCP, so callers must pass fax
// fields only.
void AnnounceFaxPort(const FillInput& input, const DecodedField& field, std::string_view callId) {
    if (field.value != 0) {
        input.dynamicPorts.AddDynamicPort(
            static_cast<std::uint16_t>(field.value), ReadAddress(field), PortProtocolId::T38,
            field.id == FieldId::FaxPortUdp ? TransportCode::Udp : TransportCode::Tcp, callId);
    }
}

void CH225Info::Fill(const FillInput& input) {
    // Both are held until the loop ends, as the port and the address are separate fields that may
    // come in either order, and the call id may follow them. With only one of the two, no H.245
    // port is registered.
    std::optional<std::uint16_t> h245Port;
    std::optional<IpAddress> h245Address;
    for (std::size_t index = 0; index < input.fields.size(); ++index) {
        const DecodedField& field = input.fields[index];
        if (field.id == FieldId::Qsig) {
            // What follows are the tunnelled message's own records.
            qsig_ = std::make_unique<CQsigInfo>();
            qsig_->Fill(input.fields.subspan(index + 1));
            // Leaves the loop but not the method, so an H.245 port found before is still
            // registered.
            break;
        }
        // A known field uses continue to go on to the next one. A break here leaves only the
        // switch and reaches the break behind it, which ends the loop.
        switch (field.id) {
        case FieldId::H245Port:
            h245Port = static_cast<std::uint16_t>(field.value);
            continue;
        case FieldId::H245Address:
            h245Address = ReadAddress(field);
            continue;
        case FieldId::H225MessageType:
            messageType_ = static_cast<std::int32_t>(field.value);
            continue;
        case FieldId::H225CallReference:
            callReference_ = static_cast<std::uint16_t>(field.value);
            continue;
        case FieldId::H225CallId:
            callId_ = field.text.substr(0, kMaxCallIdLength);
            continue;
        case FieldId::H225CallingNumber:
            callingNumber_ = field.text.substr(0, kMaxNumberLength);
            continue;
        case FieldId::H225CalledNumber:
            calledNumber_ = field.text.substr(0, kMaxNumberLength);
            continue;
        case FieldId::H225Cause:
            cause_ = static_cast<std::uint8_t>(field.value);
            continue;
        // callId_ is passed as read so far, so the call id has to come before the media and fax
        // fields that are to carry it.
        case FieldId::MediaAddress:
            // The port is the value and the address the text.
            input.dynamicPorts.NoteRtpEndpoint(static_cast<std::uint16_t>(field.value), ReadAddress(field),
                                               callId_);
            AddMediaEndpoint(media_, {ReadAddress(field), static_cast<std::uint16_t>(field.value)});
            continue;
        case FieldId::FaxPortUdp:
        case FieldId::FaxPortTcp:
            AnnounceFaxPort(input, field, callId_);
            continue;
        default:
            break;
        }
        // The tunnelled QSIG message and anything unknown end the message's own records.
        break;
    }
    if (h245Port && h245Address) {
        input.dynamicPorts.AddDynamicPort(*h245Port, *h245Address, PortProtocolId::H245, TransportCode::Tcp,
                                          callId_);
    }
}

// An empty result, unlike false, says that the event's protocol is not one this message answers
// for.
std::optional<bool> CH225Info::Match(const CTsqEvent& event) const {
    switch (event.GetProtocolId()) {
    case FilterProtocolId::H323:
        return MatchH323Criterion(event);
    case FilterProtocolId::Qsig:
        // Answered by the tunnelled QSIG message, when there is one.
        if (event.GetFieldId() == FilterCriterionId::QsigFrames) {
            return qsig_ != nullptr;
        }
        return qsig_ && qsig_->Match(event);
    default:
        return std::nullopt;
    }
}

bool CH225Info::MatchH323Criterion(const CTsqEvent& event) const {
    switch (event.GetFieldId()) {
    case Id::H323Packets:
    case Id::H225Packets:
        return true;
    case Id::H323CallReference:
        return event.CompareUnsigned(callReference_);
    case Id::H323CauseCode:
        return event.CompareUnsigned(cause_);
    case Id::H323CalledPartyNumber:
        return event.CompareText(calledNumber_);
    case Id::H323CallingPartyNumber:
        return event.CompareText(callingNumber_);
    case Id::H323CallId:
        return event.CompareText(callId_);
    case Id::H323MediaEndpoint:
        return MatchMediaEndpoint(event, media_);
    case Id::H323SdpIpAddress:
        return MatchMediaAddress(event, media_);
    case Id::H323SdpPortNumber:
        return MatchMediaPort(event, media_);
    default:
        break;
    }
    // The event's text plays no part for message types: with type 7, H323Connect is true and
    // H323Alerting false. A criterion found neither above nor in the table is false.
    for (const MessageType& type : kMessageTypes) {
        if (type.criterion == event.GetFieldId()) {
            return type.code == messageType_;
        }
    }
    return false;
}

// Type 7 adds to both packet counters and to H225Connect; type 3 adds to the packet counters only.
void CH225Info::Count(CTrafficStatistics& statistics) const {
    statistics.Add(TrafficCounter::H323Packets);
    statistics.Add(TrafficCounter::H225Packets);
    for (const MessageType& type : kMessageTypes) {
        if (type.code == messageType_ && type.counter) {
            statistics.Add(*type.counter);
        }
    }
}

// The media endpoints go along with each message, but the two parties only with a setup, which is
// also what marks the start of a call.
Handle<CCallMessage> CH225Info::CreateCallMessage(const CLayer& layer, CallMessageMode) const {
    auto message = MakeHandle<CCallMessage>(CallMessageKind::H323, layer.GetName(), callId_);
    message->mediaEndpoints = media_;
    if (messageType_ == kSetup) {
        message->startsCall = true;
        message->calledParty = calledNumber_;
        message->callingParty = callingNumber_;
    }
    return message;
}

// The H.245 and fax ports are not among these members: Fill hands them to the port table and keeps
// no copy.
void CH225Info::Serialize(CRecordArchive& archive) {
    archive(messageType_, callReference_, callingNumber_, calledNumber_, callId_, cause_, media_, qsig_);
}

}  // namespace tamsor
