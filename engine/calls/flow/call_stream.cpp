#include "engine/calls/flow/call_stream.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <set>

#include "engine/base/prefetch.h"
#include "engine/calls/flow/frame_walk.h"
#include "engine/calls/media/jitter_buffer.h"
#include "engine/calls/media/rtp_stream_stats.h"
#include "engine/capture/frame_database.h"
#include "engine/layers/media/rtcp_layer.h"
#include "engine/layers/media/rtp_layer.h"

namespace tamsor {
namespace {

constexpr std::size_t kPacketsAtOnce = 256;
// A look for the first packet of voice nearly always stops at the stream's first packet.
constexpr std::size_t kFirstLookAtOnce = 4;
// A stream's packets lie far apart in the store, each on lines that other threads wrote long ago: its
// layer and its frame are asked into the processor's cache this many packets ahead.
constexpr std::size_t kLayerLookAhead = 8;
constexpr std::size_t kFrameLookAhead = 4;

// Calls `visit` with each packet and its layer, which is empty when the frame is gone or its number now
// belongs to another capture's frame, until it returns false. An RTP packet whose header the flow kept is
// not fetched while its frame stays in memory under the flow's generation: it is visited with `known` set
// and no layer, and the header stands in. The others are fetched from the store a range at a time rather
// than one look-up each, the range starting at the first packet that is not known: `atOnce` packets at
// first, twice as many each time after, up to kPacketsAtOnce, so that a visit that stops early fetches
// little that it does not look at.
template <class Visit>
void ForEachFetched(const CallStream& stream, bool headersWillDo, std::size_t atOnce, Visit&& visit) {
    const CLayerStore& store = CFrameDatabase::Instance().GetStore();
    const std::span<const CallStream::Packet> packets = stream.packets;
    CLayerStore::ResidentFrames resident;
    if (headersWillDo && stream.storeGeneration != 0) {
        resident = store.GetResidentFrames();
    }
    const bool reuse = resident.generation == stream.storeGeneration && stream.storeGeneration != 0;
    // None is known when the headers will not do or the frames have changed.
    const FrameRange knownFrames = reuse ? resident.range : FrameRange{};
    const auto isKnown = [&](const CallStream::Packet& packet) {
        return packet.header && knownFrames.Contains(packet.frameNumber);
    };
    std::vector<FrameNumber> numbers;
    std::vector<LayerHandle> layers;
    // The packets before this one have had their frames fetched, unless they were known.
    std::size_t fetchedUpTo = 0;
    std::size_t nextLayer = 0;
    atOnce = std::min(atOnce, kPacketsAtOnce);
    for (std::size_t at = 0; at < packets.size(); ++at) {
        const CallStream::Packet& packet = packets[at];
        const bool known = isKnown(packet);
        const CLayer* layer = nullptr;
        if (!known) {
            if (at >= fetchedUpTo) {
                fetchedUpTo = at + std::min(atOnce, packets.size() - at);
                atOnce = std::min(atOnce * 2, kPacketsAtOnce);
                numbers.clear();
                for (std::size_t ahead = at; ahead < fetchedUpTo; ++ahead) {
                    if (!isKnown(packets[ahead])) {
                        numbers.push_back(packets[ahead].frameNumber);
                    }
                }
                store.GetFramesAt(numbers, layers);
                nextLayer = 0;
            }
            const std::size_t slot = nextLayer++;
            if (slot + kLayerLookAhead < layers.size() && layers[slot + kLayerLookAhead]) {
                PrefetchLines(layers[slot + kLayerLookAhead].Get(), sizeof(CRtpLayer));
            }
            if (slot + kFrameLookAhead < layers.size() && layers[slot + kFrameLookAhead]) {
                PrefetchLines(&layers[slot + kFrameLookAhead]->GetFrame(), sizeof(CFrame));
            }
            if (layers[slot] && layers[slot]->GetTime() == packet.time) {
                layer = layers[slot].Get();
            }
        }
        // One call, which the compiler takes in whole.
        if (!visit(packet, layer, known)) {
            return;
        }
    }
}

// Puts what the flow kept of the packet in place of the item's, all but its number and its payload.
void TakeHeader(const CallStream::Packet& packet, CRtpPacketItem& item) {
    const RtpHeaderFields& header = *packet.header;
    item.seconds = packet.time.seconds;
    item.microseconds = packet.time.microseconds;
    item.timestamp = header.timestamp;
    item.ssrc = header.ssrc;
    item.sequence = header.sequence;
    item.payloadType = header.payloadType;
    item.telephoneEvent = header.telephoneEvent;
    item.negotiated = packet.negotiated;
}

// Whether the stream analysis reads some payload of the stream: only a G.723.1 stream's, to tell its rate,
// and the stream is of the encoding of one of its packets.
bool ReadsPayloads(std::span<const CallStream::Packet> packets) {
    return std::ranges::any_of(packets, [](const CallStream::Packet& packet) {
        if (!packet.isRtp) {
            return false;
        }
        if (packet.negotiated) {
            return packet.negotiated->GetEncoding() == kEncodingG7231;
        }
        // Without its header the packet is fetched, and its payload with it.
        const CPayloadType* registered =
            packet.header ? PayloadTypeRegistry::Find(packet.header->payloadType) : nullptr;
        return registered && registered->GetEncoding() == kEncodingG7231;
    });
}

CRtpPacketItem FromHeader(const CallStream::Packet& packet) {
    CRtpPacketItem item{.frameNumber = packet.frameNumber};
    TakeHeader(packet, item);
    return item;
}

CRtpPacketItem ToRtpPacket(const CallStream::Packet& packet, const CRtpLayer& layer) {
    return {.frameNumber = packet.frameNumber,
            .seconds = packet.time.seconds,
            .microseconds = packet.time.microseconds,
            .timestamp = layer.GetTimestamp(),
            .ssrc = layer.GetSsrc(),
            .sequence = layer.GetSequenceNumber(),
            .payloadType = layer.GetPayloadType(),
            .telephoneEvent = layer.HasTelephoneEvent(),
            .negotiated = packet.negotiated,
            .payload = layer.GetPayload()};
}

RtcpReport ToRtcpReport(const CRtcpLayer& layer) {
    RtcpReport report{
        layer.IsSenderReport(), layer.GetSenderSsrc(), layer.GetNtpHigh(), layer.GetNtpLow(), {}};
    for (const RtcpReportBlock& block : layer.GetReportBlocks()) {
        report.blocks.push_back({block.ssrc, block.lastSenderReport, block.delaySinceLastSenderReport});
    }
    return report;
}

}  // namespace

const CallStream::Packet& CallStream::GetFirstRtpPacket() const {
    return *std::ranges::find(packets, true, &Packet::isRtp);
}

const CallStream::Packet& CallStream::GetLastRtpPacket() const {
    return *std::ranges::find(packets.rbegin(), packets.rend(), true, &Packet::isRtp);
}

std::optional<CallStream::FirstVoice> CallStream::FindFirstVoice() const {
    std::optional<FirstVoice> found;
    // The voice is told by the header and the formats alone.
    ForEachFetched(*this, true, kFirstLookAtOnce, [&](const Packet& packet, const CLayer* layer, bool known) {
        const CRtpLayer* rtp = layer && packet.isRtp ? AsRtpLayer(*layer) : nullptr;
        if (!rtp && !known) {
            return true;
        }
        const CRtpPacketItem item = known ? FromHeader(packet) : ToRtpPacket(packet, *rtp);
        found = FirstVoice{packet.time, item.ssrc, std::nullopt};
        if (!item.IsVoice()) {
            return true;
        }
        if (const CPayloadType* descriptor = item.GetDescriptor()) {
            found->descriptor = *descriptor;
        }
        return false;
    });
    return found;
}

void CallStream::Replay(CRtpStreamStats& stats, CJitterBuffer* emulator, const Progress& progress) const {
    std::size_t index = 0;
    // The emulator keeps every payload.
    const bool headersWillDo = !emulator && !ReadsPayloads(packets);
    // Every packet whose header stands in is made here in turn: its number is not read, and it has no
    // payload.
    CRtpPacketItem fromHeader;
    ForEachFetched(*this, headersWillDo, kPacketsAtOnce,
                   [&](const Packet& packet, const CLayer* layer, bool known) {
                       if (progress) {
                           progress(index);
                       }
                       ++index;
                       if (known) {
                           TakeHeader(packet, fromHeader);
                           stats.AddPacket(fromHeader);
                           return true;
                       }
                       if (!layer) {
                           return true;
                       }
                       if (!packet.isRtp) {
                           if (const CRtcpLayer* rtcp = AsRtcpLayer(*layer)) {
                               stats.AddRtcpPacket(ToRtcpReport(*rtcp));
                           }
                       } else if (const CRtpLayer* rtp = AsRtpLayer(*layer)) {
                           const CRtpPacketItem item = ToRtpPacket(packet, *rtp);
                           stats.AddPacket(item);
                           if (emulator) {
                               emulator->AddPacket(item);
                           }
                       }
                       return true;
                   });
    stats.Finish();
}

bool CallStream::WritePacketLog(const std::filesystem::path& path) const {
    std::ofstream log(path, std::ios::binary | std::ios::trunc);
    CRtpStreamStats stats;
    stats.OpenPacketLog(log);
    Replay(stats);
    log.close();
    return log.good();
}

std::vector<CallStream> CollectStreams(const CCallFlow& flow) {
    std::vector<CallStream> streams;
    // A call has a stream or two in each direction, whose packets alternate: a look through the streams
    // finds the leg sooner than the map, which only takes over for a flow of many.
    constexpr std::size_t kStreamsLookedThrough = 8;
    std::map<std::uint16_t, std::size_t> positions;
    const auto findStream = [&](std::uint16_t legId) -> CallStream& {
        if (streams.size() <= kStreamsLookedThrough) {
            const auto found = std::ranges::find(streams, legId, &CallStream::legId);
            if (found != streams.end()) {
                return *found;
            }
        } else if (const auto found = positions.find(legId); found != positions.end()) {
            return streams[found->second];
        }
        return streams.emplace_back();
    };
    std::vector<CallStream::Packet> reports;
    std::set<FrameNumber> reportFrames;
    for (const Handle<CCallMessage>& handle : flow.GetEntries()) {
        const CCallMessage& message = *handle;
        if (message.kind == CallMessageKind::Rtp && message.legId != 0) {
            CallStream& stream = findStream(message.legId);
            if (stream.legId == 0) {
                positions.emplace(message.legId, streams.size() - 1);
                stream = {message.legId, flow.GetStoreGeneration(), reports};
                // The leg holds the stream's packets, and seldom more; the reports still to come are few.
                if (const LegGroup* leg = flow.FindLeg(message.legId)) {
                    stream.packets.reserve(reports.size() + leg->size());
                }
            }
            // Made in its place where the compiler makes an aggregate from emplace's arguments; filling a
            // packet made empty costs more than a copy of a whole one.
#if defined(__cpp_aggregate_paren_init)
            stream.packets.emplace_back(message.frameNumber, message.time, true, message.negotiatedFormat,
                                        message.rtpHeader);
#else
            stream.packets.push_back(
                {message.frameNumber, message.time, true, message.negotiatedFormat, message.rtpHeader});
#endif
        } else if (message.kind == CallMessageKind::Rtcp && reportFrames.insert(message.frameNumber).second) {
            reports.push_back({message.frameNumber, message.time, false});
            for (CallStream& stream : streams) {
                stream.packets.push_back(reports.back());
            }
        }
    }
    return streams;
}

}  // namespace tamsor
