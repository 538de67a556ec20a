/*
 * Collects the media endpoints and payload mappings that signalling announces, and tests filter
 * events against them. Decoded records become values through ReadMediaAddress and
 * AddPayloadMapping, and AddMediaEndpoint decides whether an endpoint enters the list. Order
 * counts: the first entry for a place or a payload type stays, and the filter criteria look at the
 * front of the list.
 */
#include "engine/layers/media/media_endpoint.h"

#include <algorithm>

#include "engine/base/record_archive.h"
#include "engine/layers/filter/tsq_event.h"
#include "engine/layers/media/payload_type.h"
#include "libs/decode/sip/sdp.h"
#include "libs/decode/text_scan.h"

namespace tamsor {
namespace {

// Far more than any real message announces; it keeps the search for duplicates short.
constexpr std::size_t kMaxEndpoints = 256;

bool StartsWithIpv4(std::span<const MediaEndpoint> list) {
    return !list.empty() && !list.front().address.IsIpv6();
}

}  // namespace

void MediaFormat::Serialize(CRecordArchive& archive) {
    // A pointer means nothing on disk, so the encoding number is stored in its place. It is also
    // the registry's slot, and -1 finds null again on loading.
    std::int32_t slot = descriptor ? descriptor->GetEncoding() : -1;
    archive(payloadType, clockRate, slot);
    if (archive.IsLoading()) {
        descriptor = PayloadTypeRegistry::Find(slot);
    }
}

void MediaEndpoint::Serialize(CRecordArchive& archive) {
    archive(address, port, formats);
}

void AddMediaEndpoint(MediaList& list, MediaEndpoint endpoint) {
    const auto isSame = [&](const MediaEndpoint& other) { return endpoint.IsSamePlace(other); };
    // Formats play no part in the comparison: a second endpoint at the same place is dropped
    // together with its formats. A full list drops new endpoints silently.
    if (endpoint.port != 0 && !endpoint.address.IsZero() && list.size() < kMaxEndpoints &&
        std::none_of(list.begin(), list.end(), isSame)) {
        list.push_back(std::move(endpoint));
    }
}

IpAddress ReadMediaAddress(const DecodedField& field) {
    if (field.id == FieldId::MediaAddressIpv6) {
        return IpAddress::ParseIpv6(field.text).value_or(IpAddress({}, true));
    }
    // This address is not zero, so AddMediaEndpoint still takes an endpoint whose address was a
    // host name, if it has a port.
    return IpAddress::ParseIpv4(field.text).value_or(IpAddress::FromIpv4(0xFFFFFFFF));
}

void AddPayloadMapping(std::vector<MediaFormat>& formats, DecodedFields fields) {
    if (fields.size() < 3 || fields[1].id != FieldId::MappedEncoding ||
        fields[2].id != FieldId::MappedClockRate) {
        return;
    }
    const auto payloadType = static_cast<std::uint8_t>(decode::LeadingDecimal(fields[0].text));
    const std::uint32_t clockRate = decode::LeadingDecimal(fields[2].text);
    const bool isStatic = payloadType < kFirstDynamicPayloadType;
    // A static type under a name without a slot keeps its own meaning.
    const int slot = fields[1].value == decode::kUnlistedEncoding && isStatic
                         ? payloadType
                         : static_cast<int>(fields[1].value);
    const MediaFormat format{payloadType, clockRate,
                             PayloadTypeRegistry::FindForClockRate(slot, payloadType, clockRate)};
    // Type 8 mapped to encoding 8 at 8000 Hz is what type 8 means anyway and is dropped. Type 8 at
    // 16000 Hz, or mapped to encoding 0, is kept.
    const bool saysNothingNew = isStatic && format.descriptor &&
                                format.descriptor->SupportsClockRate(clockRate) &&
                                format.descriptor->GetEncoding() == payloadType;
    const auto isSame = [&](const MediaFormat& other) { return other.payloadType == format.payloadType; };
    // A dynamic type is worth keeping without a descriptor, for its clock alone; a static type is
    // not. The first mapping of a payload type wins.
    if (clockRate != 0 && (format.descriptor || !isStatic) && !saysNothingNew &&
        std::none_of(formats.begin(), formats.end(), isSame)) {
        formats.push_back(format);
    }
}

bool MatchMediaEndpoint(const CTsqEvent& event, std::span<const MediaEndpoint> list) {
    return StartsWithIpv4(list) &&
           event.CompareText(list.front().address.ToText() + ':' + std::to_string(list.front().port));
}

bool MatchMediaAddress(const CTsqEvent& event, std::span<const MediaEndpoint> list) {
    return StartsWithIpv4(list) && event.CompareText(list.front().address.ToText());
}

bool MatchMediaPort(const CTsqEvent& event, std::span<const MediaEndpoint> list) {
    return !list.empty() && event.CompareUnsigned(list.front().port);
}

}  // namespace tamsor
