#include "engine/layers/decoding/decode_engine.h"

#include <sstream>

#include "engine/layers/decoding/extension_parsing.h"
#include "engine/layers/decoding/layer_builder.h"
#include "engine/layers/tdm/tdm_decoding.h"
#include "engine/layers/tdm/tdm_layer.h"

namespace tamsor {
namespace {

std::uint32_t PortKey(std::uint16_t port, TransportCode transport) {
    return static_cast<std::uint32_t>(transport) << 16 | port;
}

}  // namespace

CDecodeEngine& CDecodeEngine::Instance() {
    static CDecodeEngine engine;
    return engine;
}

void CDecodeEngine::DecodeFrame(std::unique_ptr<CFrame> frame, std::vector<Handle<CLayer>>& layers) {
    const std::lock_guard lock(mutex_);
    if (frame->GetKind() == FrameKind::Tdm) {
        layers.push_back(MakeTdmLayer(std::move(frame)));
        return;
    }
    const FrameTime time = frame->GetTime();
    const std::uint32_t sourceId = frame->GetSourceId();
    dynamicPorts_.Advance(time.seconds);
    const decode::DecodeResult own =
        decoder_.Decode(frame->GetLinkTypeName(), frame->GetData(), time.seconds);
    layers.push_back(MakeLayer(std::move(frame), own));

    while (const std::optional<decode::FollowUp> followUp = decoder_.TakeFollowUp()) {
        // Extension items point into the bytes that were decoded, so those must be the new frame's.
        auto payload = std::make_unique<CPayloadFrame>(followUp->bytes, followUp->linkType, time);
        payload->SetSourceId(sourceId);
        const decode::DecodeResult result = decoder_.DecodeFollowUp(*followUp, payload->GetData());
        layers.push_back(MakeLayer(std::move(payload), result));
    }
}

std::vector<Handle<CLayer>> CDecodeEngine::DecodeFrame(std::unique_ptr<CFrame> frame) {
    std::vector<Handle<CLayer>> layers;
    DecodeFrame(std::move(frame), layers);
    return layers;
}

Handle<CLayer> CDecodeEngine::MakeLayer(std::unique_ptr<CFrame> frame, const decode::DecodeResult& result) {
    CExtensionProtocol* const extension = result.protocol == PortProtocolId::Extension
                                              ? GetPortExtension(result.mappedPort, result.transport)
                                              : nullptr;
    Handle<CLayer> layer = BuildIpLayer(result.fields, result.protocol, dynamicPorts_);
    layer->SetFrame(std::move(frame));
    layer->SetSummaryText(result.summary);
    if (result.isMalformed) {
        layer->SetMalformed();
    }
    if (extension) {
        layer->AttachChildren(ParseExtensionMessages(*extension, result.extensionPayload));
    }
    return layer;
}

Handle<CLayer> CDecodeEngine::MakeTdmLayer(std::unique_ptr<CFrame> frame) {
    const TdmDecoding& decoding = FindTdmDecoding(frame->GetLinkTypeName());
    const decode::DecodeResult result =
        decoder_.Decode(decoding.decoderName, frame->GetData(), frame->GetTime().seconds, decoding.mode);
    const auto channelWord = static_cast<const CTdmFrame&>(*frame).GetChannelWord();
    Handle<CTdmLayer> layer = decoding.builder == TdmBuilder::Ss7
                                  ? BuildSs7Layer(result.fields)
                                  : BuildIsdnLayer(result.fields, channelWord);
    layer->SetFrame(std::move(frame));
    layer->SetSummaryText(result.summary);
    if (result.isMalformed) {
        layer->SetMalformed();
    }
    return layer;
}

std::string CDecodeEngine::RedecodeFrame(const CLayer& layer, PortProtocolId decodedAs) {
    const CFrame& frame = layer.GetFrame();
    if (frame.GetKind() == FrameKind::Tdm) {
        const TdmDecoding& decoding = FindTdmDecoding(frame.GetLinkTypeName());
        return decode::Describe(decoding.decoderName, frame.GetData(), PortProtocolId::None,
                                TransportCode::Udp, 0, decoding.mode)
            .text;
    }
    const TransportCode transport = layer.IsStreamTransport() ? TransportCode::Tcp : TransportCode::Udp;
    if (decodedAs == PortProtocolId::Extension && layer.GetChildren().empty()) {
        decodedAs = PortProtocolId::None;
    }
    decode::Description description =
        decode::Describe(frame.GetLinkTypeName(), frame.GetData(), decodedAs, transport);
    for (const CDecodeNode* item : layer.GetChildren()) {
        std::ostringstream text;
        const auto offset = static_cast<std::uint32_t>(item->GetData().data() - frame.GetData().data());
        item->Dump(static_cast<int>(description.nextLayer), offset, text);
        description.text += text.str();
    }
    return std::move(description.text);
}

void CDecodeEngine::SetPortProtocol(std::uint16_t port, PortProtocolId protocol, TransportCode transport) {
    const std::lock_guard lock(mutex_);
    portProtocols_[PortKey(port, transport)] = protocol;
}

void CDecodeEngine::RemovePortProtocol(std::uint16_t port, TransportCode transport) {
    const std::lock_guard lock(mutex_);
    portProtocols_.erase(PortKey(port, transport));
}

std::optional<PortProtocolId> CDecodeEngine::GetPortProtocol(std::uint16_t port,
                                                             TransportCode transport) const {
    const std::lock_guard lock(mutex_);
    return LookUpPort(port, transport);
}

void CDecodeEngine::SetPortExtension(std::uint16_t port, CExtensionProtocol* extension,
                                     TransportCode transport) {
    const std::lock_guard lock(mutex_);
    portExtensions_[PortKey(port, transport)] = extension;
}

void CDecodeEngine::RemovePortExtension(std::uint16_t port, TransportCode transport) {
    const std::lock_guard lock(mutex_);
    portExtensions_.erase(PortKey(port, transport));
}

CExtensionProtocol* CDecodeEngine::GetPortExtension(std::uint16_t port, TransportCode transport) const {
    const std::lock_guard lock(mutex_);
    const auto found = portExtensions_.find(PortKey(port, transport));
    return found != portExtensions_.end() ? found->second : nullptr;
}

void CDecodeEngine::Reset() {
    const std::lock_guard lock(mutex_);
    decoder_.Reset();
    dynamicPorts_.ClearDynamicPorts();
}

std::optional<PortProtocolId> CDecodeEngine::LookUpPort(std::uint16_t port, TransportCode transport) const {
    const auto found = portProtocols_.find(PortKey(port, transport));
    return found != portProtocols_.end() ? std::optional(found->second) : std::nullopt;
}

std::optional<PortProtocolId> CDecodeEngine::LookUpDynamicPort(std::uint16_t port, const IpAddress& address,
                                                               TransportCode transport) const {
    return dynamicPorts_.FindDynamicPort(port, address, transport);
}

decode::Framing CDecodeEngine::FrameExtension(std::uint16_t port, Bytes stream, std::size_t scanned) const {
    CExtensionProtocol* const extension = GetPortExtension(port, TransportCode::Tcp);
    return extension ? FrameExtensionMessages(*extension, stream, scanned)
                     : decode::Framing::Garbage(stream.size());
}

}  // namespace tamsor
