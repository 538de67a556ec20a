#include "engine/layers/network/ip_layer.h"

#include <cstdio>

#include "engine/base/record_archive.h"
#include "engine/base/traffic_statistics.h"
#include "engine/layers/built_in_protocol.h"
#include "engine/layers/filter/tsq_event.h"

namespace tamsor {
namespace {

constexpr std::size_t kMacSize = 6;

// Raw IP frames and the frames of reassembled data have no MAC addresses to show.
std::string MacText(const CFrame& frame, std::size_t offset) {
    if (frame.GetDataLength() < 2 * kMacSize || frame.GetKind() != FrameKind::Ethernet) {
        return {};
    }
    const Bytes mac = frame.GetData().subspan(offset, kMacSize);
    char text[3 * kMacSize];
    std::snprintf(text, sizeof text, "%02x-%02x-%02x-%02x-%02x-%02x", mac[0], mac[1], mac[2], mac[3], mac[4],
                  mac[5]);
    return text;
}

}  // namespace

bool CEthLayer::Match(const CTsqEvent& event) const {
    switch (event.GetFieldId()) {
    case FilterCriterionId::MacSourceAddress:
        return event.CompareText(GetSourceMac());
    case FilterCriterionId::MacDestinationAddress:
        return event.CompareText(GetDestinationMac());
    default:
        return CLayer::Match(event);
    }
}

std::string CEthLayer::GetSourceMac() const {
    return MacText(GetFrame(), kMacSize);
}

std::string CEthLayer::GetDestinationMac() const {
    return MacText(GetFrame(), 0);
}

bool CIpLayer::Match(const CTsqEvent& event) const {
    switch (event.GetFieldId()) {
    case FilterCriterionId::IpPackets:
        return true;
    case FilterCriterionId::IpSourceAddress:
        return event.CompareText(endpoints_.source.ToExpandedText());
    case FilterCriterionId::IpDestinationAddress:
        return event.CompareText(endpoints_.destination.ToExpandedText());
    case FilterCriterionId::TextSearch:
        return event.CompareTextN(GetData());
    default:
        return CEthLayer::Match(event);
    }
}

void CIpLayer::UpdateStatistics(CTrafficStatistics& statistics) const {
    statistics.Add(TrafficCounter::IpPackets);
    CEthLayer::UpdateStatistics(statistics);
}

bool CIpLayer::GetAttributeValue(const CFieldAttribute& attribute, std::string& value) const {
    return CBuiltInProtocol::GetValue(attribute, *this, value);
}

void CIpLayer::Serialize(CRecordArchive& archive) {
    CEthLayer::Serialize(archive);
    archive(endpoints_);
}

}  // namespace tamsor
