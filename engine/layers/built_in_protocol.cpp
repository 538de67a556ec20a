#include "engine/layers/built_in_protocol.h"

#include "engine/extension/protocol_attribute.h"
#include "engine/layers/network/transport_layers.h"

namespace tamsor {
namespace {

enum class End { Source, Destination };

class CBuiltInField : public CFieldAttribute {
public:
    CBuiltInField(std::string_view name, End end) : name_(name), end_(end) {}

    std::string_view GetName() const override { return name_; }
    CExtensionProtocol* GetProtocol() const override { return &CBuiltInProtocol::Instance(); }
    virtual bool GetValue(const CIpLayer& layer, std::string& value) const = 0;

protected:
    bool IsSource() const { return end_ == End::Source; }

private:
    std::string_view name_;
    End end_;
};

class CAddressField final : public CBuiltInField {
public:
    using CBuiltInField::CBuiltInField;

    bool GetValue(const CIpLayer& layer, std::string& value) const override {
        const PacketEndpoints& endpoints = layer.GetEndpoints();
        value = (IsSource() ? endpoints.source : endpoints.destination).ToExpandedText();
        return true;
    }
};

template <class Transport>
class CPortField final : public CBuiltInField {
public:
    using CBuiltInField::CBuiltInField;

    bool GetValue(const CIpLayer& layer, std::string& value) const override {
        if (!dynamic_cast<const Transport*>(&layer)) {
            return false;
        }
        value = IsSource() ? layer.GetSourcePort() : layer.GetDestinationPort();
        return true;
    }
};

struct BuiltInFields {
    CAddressField sourceAddress{"Source IP address", End::Source};
    CAddressField destinationAddress{"Destination IP address", End::Destination};
    CPortField<CUdpLayer> udpSourcePort{"UDP Source Port", End::Source};
    CPortField<CUdpLayer> udpDestinationPort{"UDP Destination Port", End::Destination};
    CPortField<CTcpLayer> tcpSourcePort{"TCP Source Port", End::Source};
    CPortField<CTcpLayer> tcpDestinationPort{"TCP Destination Port", End::Destination};
};

const BuiltInFields& Fields() {
    static const BuiltInFields fields;
    return fields;
}

}  // namespace

CBuiltInProtocol& CBuiltInProtocol::Instance() {
    static CBuiltInProtocol protocol;
    return protocol;
}

CBuiltInProtocol::CBuiltInProtocol() {
    const BuiltInFields& fields = Fields();
    attributes_ = {&fields.sourceAddress,      &fields.destinationAddress, &fields.udpSourcePort,
                   &fields.udpDestinationPort, &fields.tcpSourcePort,      &fields.tcpDestinationPort};
}

ApplicationParameters CBuiltInProtocol::GetApplicationParameters() {
    const BuiltInFields& fields = Fields();
    return {&fields.sourceAddress,      &fields.destinationAddress, &fields.tcpSourcePort,
            &fields.tcpDestinationPort, &fields.udpSourcePort,      &fields.udpDestinationPort};
}

bool CBuiltInProtocol::GetValue(const CFieldAttribute& attribute, const CIpLayer& layer, std::string& value) {
    return attribute.GetProtocol() == &Instance() &&
           static_cast<const CBuiltInField&>(attribute).GetValue(layer, value);
}

}  // namespace tamsor
