// The layers of frames whose decode ends at Ethernet or at IP, and the bases of all that IP carries.
// Addresses are kept in binary form; their texts are made when asked for.
#pragma once

#include "engine/layers/layer.h"
#include "libs/decode/packet_endpoints.h"

namespace tamsor {

class CEthLayer : public CLayer {
public:
    LayerTypeId GetTypeId() const override { return LayerTypeId::Ethernet; }
    LayerTypeId GetTransportType() const override { return LayerTypeId::Ethernet; }
    bool Match(const CTsqEvent& event) const override;

    // "00-1b-21-3c-4d-5e"; empty when the frame has no Ethernet header.
    std::string GetSourceMac() const;
    std::string GetDestinationMac() const;
    std::string GetSourceAddress() const override { return GetSourceMac(); }
    std::string GetDestinationAddress() const override { return GetDestinationMac(); }

protected:
    std::string_view GetMarker() const override { return "ETH"; }
};

class CIpLayer : public CEthLayer {
public:
    CIpLayer() = default;
    explicit CIpLayer(const PacketEndpoints& endpoints) : endpoints_(endpoints) {}

    // The ports are zero unless this is a UDP or TCP layer.
    const PacketEndpoints& GetEndpoints() const { return endpoints_; }
    bool IsIpv6() const { return endpoints_.source.IsIpv6(); }

    LayerTypeId GetTypeId() const override { return LayerTypeId::Ip; }
    bool Match(const CTsqEvent& event) const override;
    void UpdateStatistics(CTrafficStatistics& statistics) const override;
    std::string GetSourceAddress() const override { return endpoints_.source.ToText(); }
    std::string GetDestinationAddress() const override { return endpoints_.destination.ToText(); }
    bool GetAttributeValue(const CFieldAttribute& attribute, std::string& value) const override;

protected:
    std::string_view GetMarker() const override { return "IP"; }
    void Serialize(CRecordArchive& archive) override;

private:
    PacketEndpoints endpoints_;
};

}  // namespace tamsor
