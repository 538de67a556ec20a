// The layers of UDP datagrams and TCP segments, and the bases of every protocol that they carry.
#pragma once

#include "engine/layers/network/ip_layer.h"
#include "libs/decode/port_protocol.h"

namespace tamsor {

// What UDP and TCP have in common.
class CTransportLayer : public CIpLayer {
public:
    using CIpLayer::CIpLayer;

    // Ports are reassigned and announced as time passes, so the layer remembers what its payload was
    // taken for, and DecodeDetails takes it for the same.
    void SetDecodedAs(PortProtocolId protocol) { decodedAs_ = static_cast<std::uint16_t>(protocol); }
    PortProtocolId GetDecodedAs() const { return static_cast<PortProtocolId>(decodedAs_); }

    std::string GetSourcePort() const override { return std::to_string(GetEndpoints().sourcePort); }
    std::string GetDestinationPort() const override { return std::to_string(GetEndpoints().destinationPort); }
    std::string DecodeDetails() const override;

protected:
    void Serialize(CRecordArchive& archive) override;

private:
    // Every port protocol, the extensions' one id included, fits in 16 bits, which the padding behind
    // the endpoints holds.
    static_assert(static_cast<std::uint32_t>(PortProtocolId::Extension) <= UINT16_MAX);
    std::uint16_t decodedAs_ = static_cast<std::uint16_t>(PortProtocolId::None);
};

class CUdpLayer : public CTransportLayer {
public:
    using CTransportLayer::CTransportLayer;

    LayerTypeId GetTypeId() const override { return LayerTypeId::Udp; }
    LayerTypeId GetTransportType() const override { return LayerTypeId::Udp; }
    bool Match(const CTsqEvent& event) const override;
    void UpdateStatistics(CTrafficStatistics& statistics) const override;

protected:
    std::string_view GetMarker() const override { return "UDP"; }
};

class CTcpLayer : public CTransportLayer {
public:
    using CTransportLayer::CTransportLayer;

    LayerTypeId GetTypeId() const override { return LayerTypeId::Tcp; }
    LayerTypeId GetTransportType() const override { return LayerTypeId::Tcp; }
    bool IsStreamTransport() const override { return true; }
    bool Match(const CTsqEvent& event) const override;
    void UpdateStatistics(CTrafficStatistics& statistics) const override;

protected:
    std::string_view GetMarker() const override { return "TCP"; }
};

}  // namespace tamsor
