#include "engine/layers/network/transport_layers.h"

#include "engine/base/record_archive.h"
#include "engine/base/traffic_statistics.h"
#include "engine/layers/decoding/decode_engine.h"
#include "engine/layers/filter/tsq_event.h"

namespace tamsor {
namespace {

struct PortCriteria {
    FilterCriterionId packets;
    FilterCriterionId sourcePort;
    FilterCriterionId destinationPort;
};

constexpr PortCriteria kUdpCriteria{FilterCriterionId::UdpPackets, FilterCriterionId::UdpSourcePort,
                                    FilterCriterionId::UdpDestinationPort};
constexpr PortCriteria kTcpCriteria{FilterCriterionId::TcpPackets, FilterCriterionId::TcpSourcePort,
                                    FilterCriterionId::TcpDestinationPort};

bool MatchPorts(const CTsqEvent& event, const PortCriteria& criteria, const PacketEndpoints& endpoints) {
    if (event.GetFieldId() == criteria.sourcePort) {
        return event.CompareUnsigned(endpoints.sourcePort);
    }
    if (event.GetFieldId() == criteria.destinationPort) {
        return event.CompareUnsigned(endpoints.destinationPort);
    }
    return event.GetFieldId() == criteria.packets;
}

}  // namespace

std::string CTransportLayer::DecodeDetails() const {
    return CDecodeEngine::RedecodeFrame(*this, GetDecodedAs());
}

void CTransportLayer::Serialize(CRecordArchive& archive) {
    CIpLayer::Serialize(archive);
    // The record keeps the protocol's whole 32-bit word.
    PortProtocolId decodedAs = GetDecodedAs();
    archive(decodedAs);
    SetDecodedAs(decodedAs);
}

bool CUdpLayer::Match(const CTsqEvent& event) const {
    return event.GetProtocolId() == FilterProtocolId::Udp ? MatchPorts(event, kUdpCriteria, GetEndpoints())
                                                          : CIpLayer::Match(event);
}

void CUdpLayer::UpdateStatistics(CTrafficStatistics& statistics) const {
    statistics.Add(TrafficCounter::UdpPackets);
    CIpLayer::UpdateStatistics(statistics);
}

bool CTcpLayer::Match(const CTsqEvent& event) const {
    return event.GetProtocolId() == FilterProtocolId::Tcp ? MatchPorts(event, kTcpCriteria, GetEndpoints())
                                                          : CIpLayer::Match(event);
}

void CTcpLayer::UpdateStatistics(CTrafficStatistics& statistics) const {
    statistics.Add(TrafficCounter::TcpPackets);
    CIpLayer::UpdateStatistics(statistics);
}

}  // namespace tamsor
