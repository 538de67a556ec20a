#include "engine/layers/decoding/decode_engine.h"

#include <sstream>
#include <utility>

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

std::optional<PortProtocolId> FindPortProtocol(const PortTables& tables, std::uint16_t port,
                                               TransportCode transport) {
    const std::uint32_t key = PortKey(port, transport);
    if (key >= PortTables::kKeys || !tables.mapped[key]) {
        return std::nullopt;
    }
    const auto found = tables.protocols.find(key);
    return found != tables.protocols.end() ? std::optional(found->second) : std::nullopt;
}

CDecodeEngine& CDecodeEngine::Instance() {
    static CDecodeEngine engine;
    return engine;
}

void CDecodeEngine::DecodeFrame(std::unique_ptr<CFrame> frame, std::vector<Handle<CLayer>>& layers) {
    const std::lock_guard lock(mutex_);
    DecodeFrameLocked(std::move(frame), layers);
}

inline void CDecodeEngine::DecodeFrameLocked(std::unique_ptr<CFrame> frame,
                                             std::vector<Handle<CLayer>>& layers) {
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

// The last of the rules of guess_rules.h, which only the worker can check, in frame order. Every frame
// taken from a guess passes here, so it lies where the decode of a guessed frame takes it in whole.
inline bool CDecodeEngine::Confirms(const DecodeGuess& guess) const {
    if (guess.portsVersion != portsVersion_) {
        return false;
    }
    // The questions are asked for what they leave behind too, so no count of changes can stand in for
    // them: a port asked about keeps the RTP announced there, as the decode of the frame would have.
    return dynamicPorts_.AreUnannounced(std::span(guess.unannounced).first(guess.unannouncedCount));
}

inline void CDecodeEngine::TakeGuess(std::unique_ptr<CFrame>&& frame, DecodeGuess&& guess,
                                     std::vector<Handle<CLayer>>& layers) {
    // The announced endpoints age by the frames' own time, whichever road a frame takes.
    dynamicPorts_.Advance(frame->GetTime().seconds);
    if (guess.layer && Confirms(guess)) {
        if (!guess.rtpNotes.IsEmpty()) {
            guess.rtpNotes.ForEach(frame->GetData(),
                                   [this](const RtpNote& note) { dynamicPorts_.NoteRtp(note); });
        }
        guess.layer->SetFrame(std::move(frame));
        layers.push_back(std::move(guess.layer));
    } else {
        // What the guess built is given up before the frame is decoded again, as a guess of its own would.
        guess.layer = nullptr;
        DecodeFrameLocked(std::move(frame), layers);
    }
}

void CDecodeEngine::DecodeRun(std::span<std::unique_ptr<CFrame>> frames, std::span<DecodeGuess> guesses,
                              std::vector<Handle<CLayer>>& layers) {
    const std::lock_guard lock(mutex_);
    for (std::size_t index = 0; index < frames.size(); ++index) {
        if (frames[index]) {
            TakeGuess(std::move(frames[index]), std::move(guesses[index]), layers);
        }
    }
}

std::shared_ptr<const PortTables> CDecodeEngine::GetPortTables() const {
    const std::lock_guard lock(portTablesMutex_);
    return portTables_;
}

template <class Change>
void CDecodeEngine::ChangePortTables(Change change) {
    const std::lock_guard lock(mutex_);
    auto changed = std::make_shared<PortTables>(*portTables_);
    change(*changed);
    ++changed->version;
    portsVersion_ = changed->version;
    const std::lock_guard tablesLock(portTablesMutex_);
    portTables_ = std::move(changed);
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
    Handle<CLayer> layer = BuildDecodedLayer(result, dynamicPorts_, frame->GetData());
    layer->SetFrame(std::move(frame));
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
    ChangePortTables([&](PortTables& tables) {
        const std::uint32_t key = PortKey(port, transport);
        tables.protocols[key] = protocol;
        if (key < PortTables::kKeys) {
            tables.mapped[key] = true;
        }
    });
}

void CDecodeEngine::RemovePortProtocol(std::uint16_t port, TransportCode transport) {
    ChangePortTables([&](PortTables& tables) {
        const std::uint32_t key = PortKey(port, transport);
        tables.protocols.erase(key);
        if (key < PortTables::kKeys) {
            tables.mapped[key] = false;
        }
    });
}

std::optional<PortProtocolId> CDecodeEngine::GetPortProtocol(std::uint16_t port,
                                                             TransportCode transport) const {
    const std::lock_guard lock(mutex_);
    return LookUpPort(port, transport);
}

void CDecodeEngine::SetPortExtension(std::uint16_t port, CExtensionProtocol* extension,
                                     TransportCode transport) {
    ChangePortTables([&](PortTables& tables) { tables.extensions[PortKey(port, transport)] = extension; });
}

void CDecodeEngine::RemovePortExtension(std::uint16_t port, TransportCode transport) {
    ChangePortTables([&](PortTables& tables) { tables.extensions.erase(PortKey(port, transport)); });
}

CExtensionProtocol* CDecodeEngine::GetPortExtension(std::uint16_t port, TransportCode transport) const {
    const std::lock_guard lock(mutex_);
    const auto found = portTables_->extensions.find(PortKey(port, transport));
    return found != portTables_->extensions.end() ? found->second : nullptr;
}

void CDecodeEngine::Reset() {
    const std::lock_guard lock(mutex_);
    decoder_.Reset();
    // A clear before any frame, or one right after another, leaves nothing to free: the releasing thread
    // would be started only to destroy an empty table.
    if (dynamicPorts_.IsUnused()) {
        dynamicPorts_ = CDynamicPortTable();
        return;
    }
    // A capture of many calls leaves tens of thousands of endpoints, and freeing them one by one would
    // hold up the thread that clears for a good part of a tenth of a second.
    release_.Release(std::exchange(dynamicPorts_, CDynamicPortTable()));
}

void CDecodeEngine::WaitUntilReleased() {
    const std::lock_guard lock(mutex_);
    release_.Wait();
}

void CDecodeEngine::ResetForExit() {
    // A signalling capture leaves tens of thousands of announced endpoints, which take longer to destroy
    // than the rest of the end of the process. They stay reachable, so that a leak check does not take
    // them for lost.
    static auto* const abandoned = new std::vector<CDynamicPortTable>;
    const std::lock_guard lock(mutex_);
    abandoned->push_back(std::exchange(dynamicPorts_, {}));
    decoder_.Reset();
}

std::optional<PortProtocolId> CDecodeEngine::LookUpPort(std::uint16_t port, TransportCode transport) const {
    return FindPortProtocol(*portTables_, port, transport);
}

std::optional<PortProtocolId> CDecodeEngine::LookUpDynamicPort(std::uint16_t port, const IpAddress& address,
                                                               TransportCode transport) const {
    return dynamicPorts_.FindDynamicPort(port, address, transport);
}

bool CDecodeEngine::IsDynamicPortSharedWithRtp(std::uint16_t port, const IpAddress& address,
                                               TransportCode transport) const {
    return dynamicPorts_.IsSharedWithRtp(port, address, transport);
}

decode::Framing CDecodeEngine::FrameExtension(std::uint16_t port, Bytes stream, std::size_t scanned) const {
    CExtensionProtocol* const extension = GetPortExtension(port, TransportCode::Tcp);
    return extension ? FrameExtensionMessages(*extension, stream, scanned)
                     : decode::Framing::Garbage(stream.size());
}

}  // namespace tamsor
