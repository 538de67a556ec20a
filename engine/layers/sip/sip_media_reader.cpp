#include "engine/layers/sip/sip_media_reader.h"

#include "engine/layers/decoding/dynamic_port_table.h"
#include "libs/decode/text_scan.h"

namespace tamsor {

bool CSipMediaReader::Read(DecodedFields fields) {
    const DecodedField& field = fields.front();
    switch (field.id) {
    case FieldId::MediaAddress:
    case FieldId::MediaAddressIpv6:
        (description_ ? description_->endpoint.address : sessionAddress_) = ReadMediaAddress(field);
        return true;
    case FieldId::MediaPort:
        StartDescription(field, std::nullopt);
        return true;
    case FieldId::FaxPortUdp:
        StartDescription(field, TransportCode::Udp);
        return true;
    case FieldId::FaxPortTcp:
        StartDescription(field, TransportCode::Tcp);
        return true;
    case FieldId::MappedPayloadType:
        if (description_) {
            AddPayloadMapping(description_->endpoint.formats, fields);
        }
        return true;
    default:
        return field.id == FieldId::MappedEncoding || field.id == FieldId::MappedClockRate;
    }
}

void CSipMediaReader::Finish() {
    if (!description_) {
        return;
    }
    MediaEndpoint& endpoint = description_->endpoint;
    if (endpoint.address.IsZero()) {
        endpoint.address = sessionAddress_;
    }
    if (!description_->faxTransport) {
        dynamicPorts_.NoteRtpEndpoint(endpoint.port, endpoint.address, callId_);
        AddMediaEndpoint(media_, std::move(endpoint));
    } else if (endpoint.port != 0 && !endpoint.address.IsZero()) {
        dynamicPorts_.AddDynamicPort(endpoint.port, endpoint.address, PortProtocolId::T38,
                                     *description_->faxTransport, callId_);
    }
    description_.reset();
}

void CSipMediaReader::StartDescription(const DecodedField& port, std::optional<TransportCode> faxTransport) {
    Finish();
    description_ = {{{}, static_cast<std::uint16_t>(decode::LeadingDecimal(port.text))}, faxTransport};
}

}  // namespace tamsor
