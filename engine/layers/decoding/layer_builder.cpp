/*
 * Splits the decoded records of a frame into two parts: the address and port records at the front,
 * which become a level and a pair of endpoints, and the protocol record behind them, which picks a
 * builder from a table. The builder makes the layer and fills it from the records that are left.
 * When no row fits the next record, or none is left, the level decides which plain layer stands
 * for the frame. BuildDecodedLayer wraps this and adds what the decode result says about the frame
 * as a whole.
 */
#include "engine/layers/decoding/layer_builder.h"

#include "engine/layers/h323/h225_layer.h"
#include "engine/layers/h323/h245_layer.h"
#include "engine/layers/h323/ras_layer.h"
#include "engine/layers/media/rtcp_layer.h"
#include "engine/layers/media/rtp_layer.h"
#include "engine/layers/megaco/megaco_layer.h"
#include "engine/layers/mgcp/mgcp_layer.h"
#include "engine/layers/sip/sip_layer.h"
#include "engine/layers/t38/t38_layer.h"
#include "engine/layers/tdm/q931_layer.h"

namespace tamsor {
namespace {

using LayerBuilder = Handle<CTransportLayer> (*)(const FillInput& input);

template <class Layer>
Handle<CTransportLayer> Build(const FillInput& input) {
    // Made as its own class, so that Fill is called on the concrete type, and handed on as a
    // CTransportLayer so that all builders share one signature.
    Handle<Layer> layer = MakeHandle<Layer>(input.endpoints);
    layer->Fill(input);
    return layer;
}

template <class OverUdp, class OverTcp>
Handle<CTransportLayer> BuildByTransport(const FillInput& input) {
    // Anything but Tcp takes the first class, so the order of the template arguments matters: UDP
    // class first, TCP class second.
    return input.transport == TransportCode::Tcp ? Build<OverTcp>(input) : Build<OverUdp>(input);
}

struct ProtocolLayer {
    FieldId id;
    LayerBuilder build;
};

// A class named here also needs its row in layer_factory.cpp.
constexpr ProtocolLayer kProtocolLayers[] = {
    {FieldId::Rtp, Build<CRtpLayer>},
    {FieldId::Rtcp, Build<CRtcpLayer>},
    {FieldId::Sip, BuildByTransport<CSipLayer, CSipTcpLayer>},
    {FieldId::Mgcp, BuildByTransport<CMgcpLayer, CMgcpTcpLayer>},
    {FieldId::Megaco, BuildByTransport<CMegacoLayer, CMegacoTcpLayer>},
    {FieldId::H225, Build<CH225Layer>},
    {FieldId::H225Ras, Build<CH225RasLayer>},
    {FieldId::H245, Build<CH245Layer>},
    {FieldId::T38, BuildByTransport<CT38Layer, CT38TcpLayer>},
    {FieldId::Q931OverTcp, BuildQ931OverTcp},
    {FieldId::QsigOverTcp, BuildQsigOverTcp},
    {FieldId::Corvomux, BuildCorvomux},
};

// Null sends the caller to a plain transport, IP or Ethernet layer.
LayerBuilder FindBuilder(FieldId id) {
    for (const ProtocolLayer& protocol : kProtocolLayers) {
        if (protocol.id == id) {
            return protocol.build;
        }
    }
    return nullptr;
}

IpAddress AddressOf(const DecodedField& field) {
    // An address without text bytes is an IPv4 address held as a number in `value`; otherwise the
    // text holds the raw address bytes.
    return field.text.empty() ? IpAddress::FromIpv4(field.value) : IpAddress::FromBytes(AsBytes(field.text));
}

// What the address and port records say. An inner header replaces an outer one.
struct Headers {
    LayerTypeId level = LayerTypeId::Ethernet;
    PacketEndpoints endpoints;

    // False for any other record.
    bool Read(const DecodedField& field) {
        switch (field.id) {
        case FieldId::SourceAddress:
        case FieldId::DestinationAddress:
            (field.id == FieldId::SourceAddress ? endpoints.source : endpoints.destination) =
                AddressOf(field);
            // Set back to Ip even after ports were read: with outer UDP ports and then an inner
            // address pair without ports, the frame counts as IP, not UDP.
            level = LayerTypeId::Ip;
            return true;
        case FieldId::UdpSourcePort:
        case FieldId::TcpSourcePort:
            endpoints.sourcePort = static_cast<std::uint16_t>(field.value);
            level = field.id == FieldId::UdpSourcePort ? LayerTypeId::Udp : LayerTypeId::Tcp;
            return true;
        case FieldId::UdpDestinationPort:
        case FieldId::TcpDestinationPort:
            endpoints.destinationPort = static_cast<std::uint16_t>(field.value);
            level = field.id == FieldId::UdpDestinationPort ? LayerTypeId::Udp : LayerTypeId::Tcp;
            return true;
        default:
            return false;
        }
    }
};

// Whether Headers::Read takes the record, told by the range of ids in which FieldId keeps them all.
bool IsHeaderRecord(FieldId id) {
    // Holds as long as the header ids stay contiguous in FieldId, from SourceAddress to
    // TcpDestinationPort; an id placed among them would count as a header here.
    return id >= FieldId::SourceAddress && id <= FieldId::TcpDestinationPort;
}

// Reads the records of the headers, and takes them off the front of `fields`. Nearly every frame gives
// its two addresses and then its two ports, once each and nothing of a header behind them, which their
// ids tell at once; any other order is read record by record.
Headers ReadHeaders(DecodedFields& fields) {
    Headers headers;
    // More than four records are needed because fields[4] is looked at. A frame of exactly four
    // header records takes the loop below and ends with the same result.
    if (fields.size() > 4 && fields[0].id == FieldId::SourceAddress &&
        fields[1].id == FieldId::DestinationAddress && !IsHeaderRecord(fields[4].id)) {
        const bool isUdp =
            fields[2].id == FieldId::UdpSourcePort && fields[3].id == FieldId::UdpDestinationPort;
        if (isUdp ||
            (fields[2].id == FieldId::TcpSourcePort && fields[3].id == FieldId::TcpDestinationPort)) {
            headers.level = isUdp ? LayerTypeId::Udp : LayerTypeId::Tcp;
            headers.endpoints.source = AddressOf(fields[0]);
            headers.endpoints.destination = AddressOf(fields[1]);
            headers.endpoints.sourcePort = static_cast<std::uint16_t>(fields[2].value);
            headers.endpoints.destinationPort = static_cast<std::uint16_t>(fields[3].value);
            fields = fields.subspan(4);
            return headers;
        }
    }
    // Stops at the first record that is no header and leaves it at the front, where BuildIpLayer
    // looks for the protocol.
    while (!fields.empty() && headers.Read(fields.front())) {
        fields = fields.subspan(1);
    }
    return headers;
}

}  // namespace

Handle<CLayer> BuildIpLayer(DecodedFields fields, PortProtocolId decodedAs, CDynamicPortTable& dynamicPorts,
                            Bytes frame) {
    const Headers headers = ReadHeaders(fields);
    const bool isTcp = headers.level == LayerTypeId::Tcp;
    Handle<CTransportLayer> layer;
    if (const LayerBuilder build = fields.empty() ? nullptr : FindBuilder(fields.front().id)) {
        const TransportCode transport = isTcp ? TransportCode::Tcp : TransportCode::Udp;
        // The front record has done its work by choosing the builder, so the fill gets those after
        // it. A level other than Tcp is passed on as Udp.
        layer = build({fields.subspan(1), headers.endpoints, transport, dynamicPorts, frame});
    } else if (isTcp) {
        layer = MakeHandle<CTcpLayer>(headers.endpoints);
    } else if (headers.level == LayerTypeId::Udp) {
        layer = MakeHandle<CUdpLayer>(headers.endpoints);
    } else if (headers.level == LayerTypeId::Ip) {
        // Returned at once, so `decodedAs` is not set on an IP or Ethernet layer.
        return MakeHandle<CIpLayer>(headers.endpoints);
    } else {
        return MakeHandle<CEthLayer>();
    }
    layer->SetDecodedAs(decodedAs);
    return layer;
}

Handle<CLayer> BuildDecodedLayer(const decode::DecodeResult& result, CDynamicPortTable& dynamicPorts,
                                 Bytes frame) {
    Handle<CLayer> layer = BuildIpLayer(result.fields, result.protocol, dynamicPorts, frame);
    layer->SetSummaryText(result.summary);
    if (result.isMalformed) {
        layer->SetMalformed();
    }
    return layer;
}

}  // namespace tamsor
