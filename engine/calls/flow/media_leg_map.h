// The media endpoints that one call has announced, each with its leg and the streams sent to it. RTP
// carries no call identifier; this is what ties it to a call. Lives for one build, on the interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "engine/calls/flow/call_flow.h"
#include "engine/layers/media/rtp_layer.h"

namespace tamsor {

class MediaLegMap {
public:
    static constexpr std::size_t kMaxStreamsPerEndpoint = 100;

    // Each endpoint of the message that is new gets a new leg.
    void AddMediaEndpoints(const CCallMessage& message);
    void RemoveMediaEndpoints(const CCallMessage& message);

    MediaLegMap() = default;
    // The legs found last point into the map's own nodes.
    MediaLegMap(const MediaLegMap&) = delete;
    MediaLegMap& operator=(const MediaLegMap&) = delete;

    bool Contains(const MediaEndpoint& endpoint) const { return Find(endpoint) != nullptr; }
    // IPv4 first, then by port, then by address.
    std::vector<std::uint16_t> GetLegIds() const;

    // Gives an RTP message the leg of its stream: the endpoint's own for the first stream sent there, a
    // new one for each further stream. With its packet the message also gets the format that the call
    // negotiated for the payload type. False when the endpoint is unknown or full, or when another call of
    // the flow already holds the stream.
    bool AssociateMedia(CCallFlow& flow, CCallMessage& message, MediaStreamId stream,
                        const CRtpLayer* packet);

    // The same for a packet that an extension has already found to be part of the call, whatever its
    // endpoint.
    bool AssociateExtensionMedia(CCallMessage& message, MediaStreamId stream);

private:
    // What the call negotiated for a stream's latest payload type: a stream seldom changes it.
    struct NegotiatedFormat {
        bool known = false;
        std::uint8_t payloadType = 0;
        bool telephoneEvent = false;
        std::optional<CPayloadType> format;
        // What a packet in that format is called in place of its layer's summary; empty for the layer's.
        std::string summary{};
    };
    struct MediaStream {
        MediaStreamId id;
        std::uint16_t legId = 0;
        bool conflict = false;
        NegotiatedFormat negotiated{};
    };

    struct MediaLeg {
        std::uint16_t legId = 0;
        std::vector<MediaStream> streams{};
        std::vector<MediaStream> returnStreams{};  // sent from the endpoint

        MediaStream* FindStream(MediaStreamId id) {
            const auto found = std::ranges::find(streams, id, &MediaStream::id);
            return found == streams.end() ? nullptr : &*found;
        }
        // Null when the endpoint is full.
        MediaStream* AddStream(MediaStreamId id);
    };

    // The format depends only on the packet's payload type and whether it is an event, and on the formats
    // of the announcement, which are the stream's leg's own.
    static void NoteFormat(const MediaEndpoint& announced, const CRtpLayer& packet, NegotiatedFormat& last) {
        const std::uint8_t payloadType = packet.GetPayloadType();
        const bool telephoneEvent = packet.HasTelephoneEvent();
        if (!last.known || last.payloadType != payloadType || last.telephoneEvent != telephoneEvent) {
            NoteNewFormat(announced, packet, last);
        }
    }
    static void NoteNewFormat(const MediaEndpoint& announced, const CRtpLayer& packet,
                              NegotiatedFormat& last);
    static void ApplyNegotiatedFormat(CCallMessage& message, const MediaEndpoint& announced,
                                      const CRtpLayer& packet, NegotiatedFormat& last);
    static void Tie(MediaStream& stream, const MediaEndpoint& announced, const CRtpLayer& packet,
                    bool namesPayloads, RtpPacketTie& tie) {
        tie.legId = stream.legId;
        if (namesPayloads) {
            NoteFormat(announced, packet, stream.negotiated);
            tie.negotiatedFormat = &stream.negotiated.format;
            tie.summary = stream.negotiated.summary;
        } else {
            tie.negotiatedFormat = nullptr;
            tie.summary = {};
        }
    }
    // Files a new stream in the flow; false when another call of the flow holds it.
    bool FileStream(CCallFlow& flow, MediaStream& stream, const MediaEndpoint& endpoint) const;

    // A place as the map compares it: family, port and address.
    struct PlaceKey {
        const IpAddress& address;
        std::uint16_t port;
    };
    struct EndpointLess {
        using is_transparent = void;
        bool operator()(const MediaEndpoint& a, const MediaEndpoint& b) const {
            return Less({a.address, a.port}, {b.address, b.port});
        }
        bool operator()(const MediaEndpoint& a, PlaceKey b) const { return Less({a.address, a.port}, b); }
        bool operator()(PlaceKey a, const MediaEndpoint& b) const { return Less(a, {b.address, b.port}); }
        static bool Less(PlaceKey a, PlaceKey b);
    };

    using Legs = std::map<MediaEndpoint, MediaLeg, EndpointLess>;

public:
    // An announced endpoint with its leg. A walk finds it for a packet once and hands it on, rather than
    // have the association look again; it stays valid until an endpoint is removed.
    using Place = Legs::value_type;

    // Null when the map has no such endpoint.
    Place* FindPlace(const MediaEndpoint& endpoint) const { return Find(endpoint); }
    Place* FindPlace(const IpAddress& address, std::uint16_t port) const { return FindAt({address, port}); }

    // What AssociateMedia gives an RTP packet's message, for a packet sent to `place`'s endpoint, found
    // before there is a message: every packet of a stream comes here, and its message is then made whole at
    // once. False where AssociateMedia is false. The tie's call identifier is left to the caller, and its
    // format stays unset unless the call names payloads.
    bool TieRtpAt(Place& place, CCallFlow& flow, MediaStreamId id, const CRtpLayer& packet,
                  bool namesPayloads, RtpPacketTie& tie) {
        auto& [announced, leg] = place;
        MediaStream* stream = leg.FindStream(id);
        if (!stream) {
            stream = leg.AddStream(id);
            if (!stream) {
                return false;
            }
            FileStream(flow, *stream, announced);
        }
        if (stream->conflict) {
            return false;
        }
        Tie(*stream, announced, packet, namesPayloads, tie);
        return true;
    }
    // The same for a packet sent from `place`'s endpoint to one that nobody announced: each stream that
    // the endpoint sends gets a leg of its own, filed in the flow under where it is sent, and the format
    // that the endpoint announced for its payload type.
    bool TieReturnRtpAt(Place& place, CCallFlow& flow, MediaStreamId id, const CRtpLayer& packet,
                        bool namesPayloads, RtpPacketTie& tie) {
        auto& [announced, leg] = place;
        MediaStream* stream = FindReturnStream(leg, flow, id, packet);
        if (!stream || stream->conflict) {
            return false;
        }
        Tie(*stream, announced, packet, namesPayloads, tie);
        return true;
    }

private:
    // The stream that the endpoint sends, filed in the flow when it is new; null when the endpoint is full.
    MediaStream* FindReturnStream(MediaLeg& leg, CCallFlow& flow, MediaStreamId id, const CRtpLayer& packet);
    // Nothing when the endpoint is full, so that the next endpoint of the message may take the stream.
    // Every packet of a stream comes here, so it is not a call of its own.
    [[gnu::always_inline]] std::optional<bool> AssociateWith(Place& place, CCallFlow& flow,
                                                             CCallMessage& message, MediaStreamId id,
                                                             const CRtpLayer* packet);

    // Every packet of a stream asks for the same endpoint, and a call's streams take turns: the legs
    // found last answer most of the asks without a look through the map.
    // Null when the map has no such endpoint.
    Legs::value_type* Find(const MediaEndpoint& endpoint) const {
        return FindAt({endpoint.address, endpoint.port});
    }
    Legs::value_type* FindAt(PlaceKey place) const {
        for (Legs::value_type* leg : recent_) {
            if (leg && IsSamePlace(leg->first, place)) {
                return leg;
            }
        }
        return FindInMap(place);
    }
    // The look through the map, which makes the leg one of those found last.
    Legs::value_type* FindInMap(PlaceKey place) const;
    // What MediaEndpoint::IsSamePlace tells, with the address read as two words rather than compared byte
    // by byte in a call: every packet of a stream asks.
    static bool IsSamePlace(const MediaEndpoint& a, PlaceKey b) {
        if (a.port != b.port || a.address.IsIpv6() != b.address.IsIpv6()) {
            return false;
        }
        std::array<std::uint64_t, 2> first;
        std::array<std::uint64_t, 2> second;
        static_assert(sizeof(first) == sizeof(IpAddress::Octets));
        std::memcpy(first.data(), a.address.GetOctets().data(), sizeof(first));
        std::memcpy(second.data(), b.address.GetOctets().data(), sizeof(second));
        return first == second;
    }
    void Erase(const MediaEndpoint& endpoint);

    // The keys keep the formats of the first announcement.
    mutable Legs legs_;
    // The legs found last, or null; an erase forgets them all.
    static constexpr std::size_t kRecentLegs = 4;
    mutable std::array<Legs::value_type*, kRecentLegs> recent_{};
    mutable std::size_t recentNext_ = 0;
    // Tells the flow's media records which build filed them.
    std::uint32_t build_ = NextBuild();

    static std::uint32_t NextBuild();
};

}  // namespace tamsor
