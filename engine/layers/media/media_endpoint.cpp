#include "engine/layers/media/media_endpoint.h"

#include <algorithm>

#include "engine/base/record_archive.h"
#include "engine/layers/filter/tsq_event.h"
#include "engine/layers/media/payload_type.h"
#include "libs/decode/text_scan.h"

namespace tamsor {
namespace {

// Far more than any real message announces; it keeps the search for duplicates short.
constexpr std::size_t kMaxEndpoints = 256;

bool StartsWithIpv4(const MediaList& list) {
    return !list.empty() && !list.front().address.IsIpv6();
}

}  // namespace

void MediaFormat::Serialize(CRecordArchive& archive) {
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
    if (endpoint.port != 0 && !endpoint.address.IsZero() && list.size() < kMaxEndpoints &&
        std::none_of(list.begin(), list.end(), isSame)) {
        list.push_back(std::move(endpoint));
    }
}

IpAddress ReadMediaAddress(const DecodedField& field) {
    if (field.id == FieldId::MediaAddressIpv6) {
        return IpAddress::ParseIpv6(field.text).value_or(IpAddress({}, true));
    }
    return IpAddress::ParseIpv4(field.text).value_or(IpAddress::FromIpv4(0xFFFFFFFF));
}

void AddPayloadMapping(std::vector<MediaFormat>& formats, DecodedFields fields) {
    if (fields.size() < 3 || fields[1].id != FieldId::MappedEncoding ||
        fields[2].id != FieldId::MappedClockRate) {
        return;
    }
    const MediaFormat format{static_cast<std::uint8_t>(decode::LeadingDecimal(fields[0].text)),
                             decode::LeadingDecimal(fields[2].text),
                             PayloadTypeRegistry::Find(static_cast<int>(fields[1].value))};
    if (!format.descriptor || (format.payloadType < kFirstDynamicPayloadType &&
                               format.descriptor->SupportsClockRate(format.clockRate))) {
        return;
    }
    const auto isSame = [&](const MediaFormat& other) { return other.payloadType == format.payloadType; };
    if (std::none_of(formats.begin(), formats.end(), isSame)) {
        formats.push_back(format);
    }
}

bool MatchMediaEndpoint(const CTsqEvent& event, const MediaList& list) {
    return StartsWithIpv4(list) &&
           event.CompareText(list.front().address.ToText() + ':' + std::to_string(list.front().port));
}

bool MatchMediaAddress(const CTsqEvent& event, const MediaList& list) {
    return StartsWithIpv4(list) && event.CompareText(list.front().address.ToText());
}

bool MatchMediaPort(const CTsqEvent& event, const MediaList& list) {
    return !list.empty() && event.CompareUnsigned(list.front().port);
}

}  // namespace tamsor
