#include "engine/layers/sip/sip_layer.h"

#include <array>
#include <limits>

#include "engine/base/record_archive.h"
#include "engine/base/traffic_statistics.h"
#include "engine/layers/filter/tsq_event.h"
#include "engine/layers/sip/sip_media_reader.h"
#include "libs/decode/text_scan.h"

namespace tamsor {
namespace {

using Id = FilterCriterionId;

constexpr std::size_t kMaxResponseCodeLength = 7;
constexpr std::uint32_t kFirstErrorCode = 400;

struct Method {
    FieldId field;
    SipMethodId id;
    std::optional<FilterCriterionId> criterion;
    std::optional<TrafficCounter> counter;
};

constexpr Method kMethods[] = {
    {FieldId::SipResponse, SipMethodId::Response},
    {FieldId::SipInvite, SipMethodId::Invite, Id::SipInvite, TrafficCounter::SipInvites},
    {FieldId::SipAck, SipMethodId::Ack, Id::SipAck, TrafficCounter::SipAcks},
    {FieldId::SipCancel, SipMethodId::Cancel, Id::SipCancel, TrafficCounter::SipCancels},
    {FieldId::SipBye, SipMethodId::Bye, Id::SipBye, TrafficCounter::SipByes},
    {FieldId::SipRegister, SipMethodId::Register, Id::SipRegister, TrafficCounter::SipRegisters},
    {FieldId::SipOptions, SipMethodId::Options, Id::SipOptions},
    {FieldId::SipSubscribe, SipMethodId::Subscribe, Id::SipSubscribe},
    {FieldId::SipNotify, SipMethodId::Notify, Id::SipNotify},
    {FieldId::SipPrack, SipMethodId::Prack, Id::SipPrack},
    {FieldId::SipUpdate, SipMethodId::Update, Id::SipUpdate},
    {FieldId::SipRefer, SipMethodId::Refer, Id::SipRefer},
    {FieldId::SipInfo, SipMethodId::Info, Id::SipInquire},
    {FieldId::SipOtherMethod, SipMethodId::Other},
};

struct ResponseClass {
    std::uint32_t hundreds;
    FilterCriterionId criterion;
    TrafficCounter counter;
};

constexpr ResponseClass kResponseClasses[] = {
    {1, Id::Sip1xx, TrafficCounter::Sip1xx},      {2, Id::Sip2xx, TrafficCounter::Sip2xx},
    {3, Id::Sip3xx, TrafficCounter::Sip3xx},      {4, Id::Sip4xx, TrafficCounter::Sip4xxError},
    {5, Id::Sip5xx, TrafficCounter::Sip5xxError}, {6, Id::Sip6xx, TrafficCounter::Sip6xxError},
};

struct KeptText {
    FieldId field;
    SipText text;
};

constexpr KeptText kKeptTexts[] = {
    {FieldId::SipTo, SipText::To},
    {FieldId::SipFrom, SipText::From},
    {FieldId::SipCallId, SipText::CallId},
    {FieldId::SipCSeq, SipText::CSeq},
    {FieldId::SipRequestUri, SipText::RequestUri},
};

// What Fill makes of a record.
enum class FieldRole : std::uint8_t { Other, Text, Method, ResponseCode, Unrecognised };
struct FieldUse {
    FieldRole role = FieldRole::Other;
    // The SipText of a text, the SipMethodId of a method.
    std::uint8_t index = 0;
};

static_assert(sizeof(FieldId) == 1);
static_assert(static_cast<std::size_t>(SipMethodId::None) <= std::numeric_limits<std::uint8_t>::max());

// Every record of a message is looked up here once, by its number.
constexpr auto kUseOfField = [] {
    std::array<FieldUse, 256> uses{};
    for (const KeptText& kept : kKeptTexts) {
        uses[static_cast<std::uint8_t>(kept.field)] = {FieldRole::Text, static_cast<std::uint8_t>(kept.text)};
    }
    for (const Method& method : kMethods) {
        uses[static_cast<std::uint8_t>(method.field)] = {FieldRole::Method,
                                                         static_cast<std::uint8_t>(method.id)};
    }
    uses[static_cast<std::uint8_t>(FieldId::SipResponseCode)] = {FieldRole::ResponseCode};
    uses[static_cast<std::uint8_t>(FieldId::UnrecognisedMessage)] = {FieldRole::Unrecognised};
    return uses;
}();

// No record has two uses.
constexpr bool HasOneUseEach() {
    std::size_t count = std::size(kKeptTexts) + std::size(kMethods) + 2;
    for (const FieldUse& use : kUseOfField) {
        count -= use.role != FieldRole::Other ? 1 : 0;
    }
    return count == 0;
}
static_assert(HasOneUseEach());

// Every message is counted, so the counters are found by the method's and the class's own number.
constexpr std::size_t kMethodIds = static_cast<std::size_t>(SipMethodId::None) + 1;
constexpr auto kMethodCounters = [] {
    std::array<std::optional<TrafficCounter>, kMethodIds> counters{};
    for (const Method& method : kMethods) {
        counters[static_cast<std::size_t>(method.id)] = method.counter;
    }
    return counters;
}();

constexpr bool AreClassesInOrder() {
    for (std::size_t index = 0; index < std::size(kResponseClasses); ++index) {
        if (kResponseClasses[index].hundreds != kResponseClasses[0].hundreds + index) {
            return false;
        }
    }
    return true;
}
static_assert(AreClassesInOrder());

const ResponseClass* FindResponseClass(std::uint32_t responseCode) {
    const std::uint32_t hundreds = responseCode / 100;
    const std::uint32_t first = kResponseClasses[0].hundreds;
    return hundreds >= first && hundreds - first < std::size(kResponseClasses)
               ? &kResponseClasses[hundreds - first]
               : nullptr;
}

bool MatchMethodOrClass(FilterCriterionId criterion, SipMethodId method, std::uint32_t responseCode) {
    for (const Method& row : kMethods) {
        if (row.criterion == criterion) {
            return row.id == method;
        }
    }
    for (const ResponseClass& row : kResponseClasses) {
        if (row.criterion == criterion) {
            return row.hundreds == responseCode / 100;
        }
    }
    return false;
}

}  // namespace

void CSipInfo::Fill(const FillInput& input) {
    // The fax ports are announced with the Call-ID, which the headers give before the body. The media
    // reader sees it as the texts stand when it reads, and it is looked up only after they have changed.
    std::string_view callId;
    bool isCallIdStale = false;
    const auto refreshCallId = [&] {
        if (isCallIdStale) {
            callId = GetCallId(input.frame);
            isCallIdStale = false;
        }
    };
    // The list is the thread's, and keeps its room from message to message.
    thread_local MediaList endpoints;
    endpoints.clear();
    CSipMediaReader media(endpoints, input.dynamicPorts, callId);
    bool isRecognised = true;
    const DecodedFields fields = input.fields;
    for (std::size_t index = 0; index < fields.size(); ++index) {
        const DecodedField& field = fields[index];
        const FieldUse use = kUseOfField[static_cast<std::uint8_t>(field.id)];
        switch (use.role) {
        case FieldRole::Text:
            SetText(static_cast<SipText>(use.index), field.text, input.frame);
            isCallIdStale = true;
            continue;
        case FieldRole::Method:
            method_ = static_cast<SipMethodId>(use.index);
            isCallIdStale = true;
            continue;
        case FieldRole::ResponseCode:
            responseCode_ = decode::LeadingDecimal(field.text.substr(0, kMaxResponseCodeLength));
            isCallIdStale = true;
            continue;
        case FieldRole::Unrecognised:
            method_ = SipMethodId::None;
            isRecognised = false;
            break;
        case FieldRole::Other:
            refreshCallId();
            if (media.Read(fields.subspan(index)) || ReadIsupField(field)) {
                continue;
            }
            break;
        }
        break;
    }
    // A message that is neither request nor response files no open description.
    if (isRecognised) {
        refreshCallId();
        media.Finish();
    }
    if (endpoints.size() == 1) {
        GetExtras().media = std::move(endpoints.front());
    } else if (!endpoints.empty()) {
        GetExtras().media = endpoints;
    }
}

std::span<const MediaEndpoint> CSipInfo::GetMediaEndpoints() const {
    if (!extras_) {
        return {};
    }
    if (const MediaEndpoint* sole = std::get_if<MediaEndpoint>(&extras_->media)) {
        return {sole, 1};
    }
    return std::get<MediaList>(extras_->media);
}

CSipInfo::Extras& CSipInfo::GetExtras() {
    if (!extras_) {
        extras_ = std::make_unique<Extras>();
    }
    return *extras_;
}

// Each message keeps a few texts, and each of its records is read here, so both go inline into Fill.
[[gnu::always_inline]] inline void CSipInfo::SetText(SipText text, std::string_view value, Bytes frame) {
    static_assert(kMaxTextLength <= std::numeric_limits<decltype(SipTextPlace::length)>::max());
    constexpr std::size_t kFarthestOffset = std::numeric_limits<decltype(SipTextPlace::offset)>::max();
    value = value.substr(0, kMaxTextLength);
    SipTextPlace& place = texts_[static_cast<std::size_t>(text)];
    place.length = static_cast<std::uint8_t>(value.size());
    // A text in front of the frame wraps around to an offset beyond any reach.
    const std::uintptr_t offset =
        reinterpret_cast<std::uintptr_t>(value.data()) - reinterpret_cast<std::uintptr_t>(frame.data());
    if (offset <= kFarthestOffset && offset + value.size() <= frame.size()) {
        place.offset = static_cast<std::uint16_t>(offset);
        place.isOwned = 0;
        return;
    }
    KeepText(place, value);
}

void CSipInfo::KeepText(SipTextPlace& place, std::string_view value) {
    std::string& owned = GetExtras().ownedTexts;
    // At most five texts of kMaxTextLength, so the offset reaches.
    place.offset = static_cast<std::uint16_t>(owned.size());
    place.isOwned = 1;
    owned.append(value);
}

bool CSipInfo::ReadIsupField(const DecodedField& field) {
    if (field.id == FieldId::IsupMessageType && !GetIsup()) {
        GetExtras().isup = std::make_unique<CIsupInfo>();
    }
    // Parameters without a message are passed over.
    CIsupInfo* const isup = extras_ ? extras_->isup.get() : nullptr;
    return isup ? isup->Read(field) : CIsupInfo().Read(field);
}

std::optional<bool> CSipInfo::Match(const CLayer& layer, const CTsqEvent& event) const {
    if (event.GetProtocolId() == FilterProtocolId::Sip) {
        return MatchSipCriterion(event, layer.GetFrame().GetData());
    }
    if (const CIsupInfo* isup = GetIsup(); event.GetProtocolId() == FilterProtocolId::Ss7 && isup) {
        return event.GetFieldId() == Id::Ss7Frames || event.GetFieldId() == Id::IsupFrames ||
               isup->Match(event);
    }
    return std::nullopt;
}

bool CSipInfo::MatchSipCriterion(const CTsqEvent& event, Bytes frame) const {
    switch (event.GetFieldId()) {
    case Id::SipPackets:
        return true;
    case Id::SipT:
        return GetIsup() != nullptr;
    case Id::SipFrom:
        return event.CompareText(GetFrom(frame));
    case Id::SipTo:
        return event.CompareText(GetTo(frame));
    case Id::SipCallId:
        return event.CompareText(GetCallId(frame));
    case Id::SipRequestUri:
        return event.CompareText(GetRequestUri(frame));
    case Id::SipSequenceNumber:
        return event.CompareText(GetCSeq(frame));
    case Id::SipError:
        return responseCode_ >= kFirstErrorCode;
    case Id::SipResponseCode:
        return method_ == SipMethodId::Response && event.CompareUnsigned(responseCode_);
    case Id::SipMediaEndpoint:
        return MatchMediaEndpoint(event, GetMediaEndpoints());
    case Id::SipSdpIpAddress:
        return MatchMediaAddress(event, GetMediaEndpoints());
    case Id::SipSdpPortNumber:
        return MatchMediaPort(event, GetMediaEndpoints());
    default:
        return MatchMethodOrClass(event.GetFieldId(), method_, responseCode_);
    }
}

void CSipInfo::Count(CTrafficStatistics& statistics) const {
    statistics.Add(TrafficCounter::SipPackets);
    if (const auto method = static_cast<std::size_t>(method_);
        method < kMethodIds && kMethodCounters[method]) {
        statistics.Add(*kMethodCounters[method]);
    }
    if (const ResponseClass* responseClass = FindResponseClass(responseCode_)) {
        statistics.Add(responseClass->counter);
    }
}

Handle<CCallMessage> CSipInfo::CreateCallMessage(const CLayer& layer, CallMessageMode) const {
    const Bytes frame = layer.GetFrame().GetData();
    auto message = MakeHandle<CCallMessage>(CallMessageKind::Sip, layer.GetName(), GetCallId(frame));
    if (const std::span<const MediaEndpoint> media = GetMediaEndpoints(); media.size() == 1) {
        message->mediaEndpoints.SetSingle(media.front());
    } else {
        message->mediaEndpoints = MediaList(media.begin(), media.end());
    }
    if (method_ == SipMethodId::Invite) {
        message->startsCall = true;
        // Made whole and moved in: a replacing assignment of a view costs more.
        message->calledParty = std::string(GetTo(frame));
        message->callingParty = std::string(GetFrom(frame));
    }
    return message;
}

CLayer::CallPart CSipInfo::PeekCallPart(const CLayer& layer) const {
    return {.hasCallInfo = true,
            .startsCall = method_ == SipMethodId::Invite && !GetCallId(layer.GetFrame().GetData()).empty()};
}

void CSipInfo::Serialize(CRecordArchive& archive) {
    // The frame goes to the cache with the layer, so the places hold there too.
    archive(texts_, responseCode_, method_, extras_);
}

void CSipInfo::Extras::Serialize(CRecordArchive& archive) {
    // Stored as the list it stands for, whichever way it is kept.
    const MediaEndpoint* const sole = std::get_if<MediaEndpoint>(&media);
    MediaList list = sole ? MediaList{*sole} : std::get<MediaList>(media);
    archive(ownedTexts, list, isup);
    if (archive.IsLoading()) {
        if (list.size() == 1) {
            media = std::move(list.front());
        } else {
            media = std::move(list);
        }
    }
}

}  // namespace tamsor
