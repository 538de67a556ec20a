#include "engine/calls/flow/call_stream.h"

#include <algorithm>
#include <fstream>
#include <set>

#include "engine/calls/flow/frame_walk.h"
#include "engine/calls/media/jitter_buffer.h"
#include "engine/calls/media/rtp_stream_stats.h"
#include "engine/layers/media/rtcp_layer.h"
#include "engine/layers/media/rtp_layer.h"

namespace tamsor {
namespace {

// Empty when the frame is gone, or its number now belongs to another capture's frame.
template <class Layer>
Handle<const Layer> FetchLayer(const CallStream::Packet& packet) {
    const std::optional<StoredFrame> frame = StoredFrame::Fetch(packet.frameNumber);
    return frame && frame->layer->GetTime() == packet.time ? HandleCast<const Layer>(frame->layer) : nullptr;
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
    for (const Packet& packet : packets) {
        const Handle<const CRtpLayer> layer = packet.isRtp ? FetchLayer<CRtpLayer>(packet) : nullptr;
        if (!layer) {
            continue;
        }
        const CRtpPacketItem rtp = ToRtpPacket(packet, *layer);
        found = FirstVoice{packet.time, rtp.ssrc, std::nullopt};
        if (rtp.IsVoice()) {
            if (const CPayloadType* descriptor = rtp.GetDescriptor()) {
                found->descriptor = *descriptor;
            }
            break;
        }
    }
    return found;
}

void CallStream::Replay(CRtpStreamStats& stats, CJitterBuffer* emulator, const Progress& progress) const {
    for (std::size_t index = 0; index < packets.size(); ++index) {
        if (progress) {
            progress(index);
        }
        const Packet& packet = packets[index];
        if (!packet.isRtp) {
            if (const auto layer = FetchLayer<CRtcpLayer>(packet)) {
                stats.AddRtcpPacket(ToRtcpReport(*layer));
            }
        } else if (const auto layer = FetchLayer<CRtpLayer>(packet)) {
            const CRtpPacketItem rtp = ToRtpPacket(packet, *layer);
            stats.AddPacket(rtp);
            if (emulator) {
                emulator->AddPacket(rtp);
            }
        }
    }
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
    std::map<std::uint16_t, std::size_t> positions;
    std::vector<CallStream::Packet> reports;
    std::set<FrameNumber> reportFrames;
    for (const Handle<CCallMessage>& message : flow.GetEntries()) {
        if (message->kind == CallMessageKind::Rtp && message->legId != 0) {
            const auto [position, isNew] = positions.try_emplace(message->legId, streams.size());
            if (isNew) {
                streams.push_back({message->legId, reports});
            }
            streams[position->second].packets.push_back(
                {message->frameNumber, message->time, true, message->negotiatedFormat});
        } else if (message->kind == CallMessageKind::Rtcp &&
                   reportFrames.insert(message->frameNumber).second) {
            reports.push_back({message->frameNumber, message->time, false});
            for (CallStream& stream : streams) {
                stream.packets.push_back(reports.back());
            }
        }
    }
    return streams;
}

}  // namespace tamsor
