// The layer of an RTP packet. A capture holds millions of them, so it is kept small.
#pragma once

#include <optional>
#include <span>

#include "engine/layers/call_message.h"
#include "engine/layers/decoding/fill_input.h"
#include "engine/layers/media/media_endpoint.h"
#include "engine/layers/media/payload_type.h"
#include "engine/layers/network/transport_layers.h"

namespace tamsor {

class CRtpLayer final : public CUdpLayer {
public:
    static constexpr std::uint16_t kNoTelephoneEvent = 0xFFFF;

    using CUdpLayer::CUdpLayer;

    // "0" to "9", "*", "#", "A" to "D" and "Flash"; empty for every other code.
    static std::string_view GetTelephoneEventName(std::uint16_t code);

    void Fill(const FillInput& input);

    std::uint8_t GetPayloadType() const { return payloadType_; }
    std::uint16_t GetSequenceNumber() const { return sequenceNumber_; }
    std::uint32_t GetTimestamp() const { return timestamp_; }
    std::uint32_t GetSsrc() const { return ssrc_; }
    // Parts of the frame: the packet from its RTP header on, and its payload without the padding.
    Bytes GetPacket() const { return BytesOf(packet_); }
    Bytes GetPayload() const { return BytesOf(payload_); }

    bool HasTelephoneEvent() const { return telephoneEvent_ != kNoTelephoneEvent; }
    std::uint16_t GetTelephoneEvent() const { return telephoneEvent_; }
    bool IsKnownTelephoneEvent() const { return !GetTelephoneEventName(telephoneEvent_).empty(); }
    bool IsVoicePayload() const { return !HasTelephoneEvent() && payloadType_ != kEncodingComfortNoise; }

    // Where the packet goes.
    MediaEndpoint GetMediaEndpoint() const {
        return {GetEndpoints().destination, GetEndpoints().destinationPort};
    }
    // What the payload is by the formats that its call negotiated; without any, by the static types.
    std::optional<CPayloadType> CreatePayloadType(std::span<const MediaFormat> negotiated = {}) const;

    LayerTypeId GetTypeId() const override { return LayerTypeId::Rtp; }
    bool Match(const CTsqEvent& event) const override;
    void UpdateStatistics(CTrafficStatistics& statistics) const override;
    Handle<CCallMessage> CreateCallMessage(CallMessageMode mode) const override;
    // The layer's own message in a flow, as CreateCallMessage makes it; for a builder that knows the layer
    // to be RTP and asks for every packet of a stream.
    Handle<CCallMessage> CreateFlowMessage() const {
        auto message = MakeHandle<CCallMessage>(CallMessageKind::Rtp, GetName());
        message->mediaEndpoints.SetSingle(GetMediaEndpoint());
        return message;
    }
    // The same with the frame's number and time, the header as the stream analysis reads it, so that
    // measuring the stream need not fetch the packet again, and what the flow tied it to.
    Handle<CCallMessage> CreateFlowMessage(std::uint32_t frameNumber, const RtpPacketTie& tie) const {
        // Made here rather than through MakeHandle, whose call would pass every part.
        const PacketEndpoints& ends = GetEndpoints();
        return Handle<CCallMessage>(new CCallMessage(GetName(), ends.destination, ends.destinationPort,
                                                     frameNumber, GetTime(), GetHeaderFields(), tie));
    }
    RtpHeaderFields GetHeaderFields() const {
        return {timestamp_, ssrc_, sequenceNumber_, payloadType_, HasTelephoneEvent()};
    }

private:
    struct Region {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };

    std::string_view GetMarker() const override { return "RTP"; }
    void Serialize(CRecordArchive& archive) override;

    Bytes BytesOf(Region region) const;
    bool MatchTelephoneEvent(const CTsqEvent& event) const;

    // The byte first, where the transport layer's fields leave a gap before the 32-bit ones.
    std::uint8_t payloadType_ = 0;
    std::uint32_t timestamp_ = 0;
    std::uint32_t ssrc_ = 0;
    Region packet_;
    Region payload_;
    std::uint16_t sequenceNumber_ = 0;
    std::uint16_t telephoneEvent_ = kNoTelephoneEvent;
};

// Null for any other layer.
inline const CRtpLayer* AsRtpLayer(const CLayer& layer) {
    return layer.GetTypeId() == LayerTypeId::Rtp ? static_cast<const CRtpLayer*>(&layer) : nullptr;
}

}  // namespace tamsor
