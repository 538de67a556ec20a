#include <algorithm>
#include <functional>
#include <iomanip>
#include <iostream>
#include <set>

#include "bench/probe/probe_commands.h"
#include "engine/calls/flow/call_leg_counter.h"
#include "engine/calls/flow/call_stream.h"
#include "engine/calls/flow/frame_walk.h"
#include "engine/calls/media/fixed_jitter_buffer.h"
#include "engine/calls/media/rtp_stream_stats.h"
#include "engine/capture/frame_database.h"

namespace tamsor {
namespace {

using CallVisitor = std::function<void(const CCallMessage& start, const CCallFlow& flow)>;

// Remembers which rows belong to calls that have been built.
class BuiltCalls {
public:
    bool Contains(const CCallMessage& start) const {
        return starts_.contains({start.frameNumber, start.itemIndex}) ||
               ids_.contains({start.kind, start.callId});
    }

    void Add(const CCallMessage& start, const CCallFlow& flow) {
        // Circuits, call references and contexts are used again; these identifiers are not.
        if (start.kind == CallMessageKind::Sip || start.kind == CallMessageKind::H323) {
            ids_.emplace(start.kind, start.callId);
        }
        for (const Handle<CCallMessage>& message : flow.GetEntries()) {
            if (message->startsCall || message->kind == CallMessageKind::Extension) {
                starts_.insert({message->frameNumber, message->itemIndex});
            }
        }
    }

private:
    std::set<LegKey> starts_;
    std::set<std::pair<CallMessageKind, std::string>> ids_;
};

// Builds each call from the first row that starts it.
void ForEachCall(const ProbeRequest& request, const CallVisitor& visit) {
    BuiltCalls built;
    std::uint32_t remaining = request.limit;
    FrameWalk walk(request.database.GetStore().GetKeptRange(), FrameSelection::AllButMedia());
    for (auto frame = walk.Next(); frame && remaining > 0; frame = walk.Next()) {
        frame->layer->Visit([&](const CDecodeNode& row) {
            const Handle<CCallMessage> start =
                row.StartsCall() ? frame->CreateMessage(CallMessageMode::Detailed, row.GetItemIndex())
                                 : nullptr;
            if (start && !built.Contains(*start)) {
                CCallFlow flow;
                CallLegCounter::RestartIfHigh();
                flow.Build(frame->number, kDefaultCallSearchWindow, row.GetItemIndex());
                flow.SortEntries();
                built.Add(*start, flow);
                visit(*start, flow);
                --remaining;
            }
            return remaining > 0 ? VisitResult::Continue : VisitResult::Found;
        });
    }
}

std::size_t CountEntries(const CCallFlow& flow, std::initializer_list<CallMessageKind> kinds) {
    return std::ranges::count_if(flow.GetEntries(), [&](const Handle<CCallMessage>& message) {
        return std::ranges::find(kinds, message->kind) != kinds.end();
    });
}

void PrintCall(const CCallMessage& start, const CCallFlow& flow) {
    using enum CallMessageKind;
    std::cout << static_cast<int>(start.kind) << '\t' << flow.GetSummary() << '\t' << start.callingParty
              << '\t' << start.calledParty << '\t'
              << flow.GetEntries().size() - CountEntries(flow, {Rtp, Rtcp, T38}) << '\t'
              << CountEntries(flow, {Rtp}) << '\n';
}

void PrintStream(const CallStream& stream) {
    const std::optional<StoredFrame> first = StoredFrame::Fetch(stream.GetFirstRtpPacket().frameNumber);
    const std::optional<CallStream::FirstVoice> voice = stream.FindFirstVoice();
    if (!first || !voice) {
        return;
    }
    CRtpStreamStats stats;
    stats.RegisterSsrc(CJitterBufferModel{}, voice->ssrc);
    stream.Replay(stats);

    const CLayer& layer = *first->layer;
    std::cout << layer.GetSourceAddress() << '\t' << layer.GetSourcePort() << '\t'
              << layer.GetDestinationAddress() << '\t' << layer.GetDestinationPort() << "\t0x" << std::hex
              << std::uppercase << std::setfill('0') << std::setw(8) << voice->ssrc << std::dec << '\t'
              << stats.GetReceived() << '\t' << stats.GetLost() << '\t' << stats.GetMaximumJitter() << '\t';
    if (const std::optional<VoiceQuality> quality = stats.GetVoiceQuality()) {
        std::cout << quality->rFactor << '\t' << quality->GetMosText() << '\n';
    } else {
        std::cout << "Unavailable\tUnavailable\n";
    }
}

// Decodes the stream as a receiver with the default buffer would play it, and tells how much of it
// came out as voice.
void PrintVoice(const CallStream& stream, const std::filesystem::path& folder, std::size_t number) {
    const std::optional<CallStream::FirstVoice> voice = stream.FindFirstVoice();
    const std::unique_ptr<CJitterBuffer> emulator = CreateJitterBufferEmulator(CJitterBufferModel{});
    if (!voice || !emulator) {
        return;
    }
    CRtpStreamStats stats;
    stats.RegisterSsrc(CJitterBufferModel{}, voice->ssrc);
    stream.Replay(stats, emulator.get());
    const std::filesystem::path path = folder / ("stream-" + std::to_string(number) + ".pcm");
    const bool written = emulator->DecodeToFile(path, 0, 0);

    std::size_t refused = 0;
    std::int64_t samples = 0;
    for (const CJitterBufferPacket& packet : emulator->GetPackets()) {
        refused += packet.HasAny(PlayoutState::UnableToDecode) ? 1 : 0;
        samples += std::max(packet.outputSamples, 0);
    }
    std::cout << path.filename().string() << "\t0x" << std::hex << std::uppercase << std::setfill('0')
              << std::setw(8) << voice->ssrc << std::dec << '\t'
              << (voice->descriptor ? voice->descriptor->GetName() : "?") << '\t' << stats.GetReceived()
              << '\t' << refused << '\t' << samples << '\t' << (written ? "written" : "not written") << '\n';
}

}  // namespace

bool PrintCalls(const ProbeRequest& request) {
    ForEachCall(request, PrintCall);
    return true;
}

bool PrintStreams(const ProbeRequest& request) {
    ForEachCall(request, [](const CCallMessage&, const CCallFlow& flow) {
        std::ranges::for_each(CollectStreams(flow), PrintStream);
    });
    return true;
}

bool PrintVoice(const ProbeRequest& request) {
    std::size_t number = 0;
    const auto printFlow = [&](const CCallMessage&, const CCallFlow& flow) {
        for (const CallStream& stream : CollectStreams(flow)) {
            PrintVoice(stream, request.folder, ++number);
        }
    };
    if (!request.number) {
        ForEachCall(request, printFlow);
        return true;
    }
    // The call of one frame, which may be a stream without signalling.
    const std::optional<StoredFrame> frame = StoredFrame::Fetch(*request.number - 1);
    const Handle<CCallMessage> start = frame ? frame->CreateMessage(CallMessageMode::Detailed) : nullptr;
    if (!start) {
        std::cerr << "Frame " << *request.number << " has no call.\n";
        return false;
    }
    CCallFlow flow;
    flow.Build(frame->number, kDefaultCallSearchWindow);
    flow.SortEntries();
    printFlow(*start, flow);
    return true;
}

}  // namespace tamsor
