/*
 * Runs capture on one TDM board and turns its packets into frames. Start sets the start time and
 * passes the board library a static callback with this object as its context. OnPacket finds the
 * source again through that context, builds a frame and delivers it, and remembers whether the
 * last one was lost. Stop ends capture on the board, and the destructor calls it too.
 */
#include "engine/capture/sources/tdm_source.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <span>

#include "engine/layers/frame.h"
#include "libs/spantap/spantap.h"

namespace tamsor {

CTdmSource::CTdmSource(CEventQueue& queue, TdmSourceSettings settings)
    : CFrameSource(queue, NameOf(settings.board)), settings_(std::move(settings)) {}

CTdmSource::~CTdmSource() {
    Stop();
}

bool CTdmSource::Start() {
    // A board stamps its packets with the monotonic clock, so the start is taken on that clock too.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The start time is set before capture begins, because packets may arrive at once.
    SetStartTime(CTdmFrame::TimeFromCounter(
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count())));
    ResetDroppedFrames();
    // The channel pointers lead into settings_, which lives as long as the source; the parameter
    // block itself is local to this call.
    const spantap::CaptureParameters parameters{
        .board = settings_.board,
        .protocol = settings_.protocol,
        .spanAChannels = settings_.spanAChannels.data(),
        .spanAChannelCount = static_cast<std::uint32_t>(settings_.spanAChannels.size()),
        .spanBChannels = settings_.spanBChannels.data(),
        .spanBChannelCount = static_cast<std::uint32_t>(settings_.spanBChannels.size()),
        .callback = &CTdmSource::OnPacket,
        .ss7LineSpeed = settings_.ss7LineSpeed,
        .context = this,
    };
    spantap::PSTNStartCapture(&parameters);
    started_ = true;
    return true;
}

void CTdmSource::Stop() {
    // The flag makes a second Stop, such as the destructor's, do nothing.
    if (started_) {
        spantap::PSTNStopCapture(settings_.board);
        started_ = false;
    }
}

void CTdmSource::OnPacket(std::uint32_t /*unused*/, const spantap::BoardPacket* packet, void* context) {
    if (!packet || !context) {
        return;
    }
    auto& source = *static_cast<CTdmSource*>(context);
    // The packet's own length is capped at the size of its data array, so the span never reaches
    // past it.
    const std::size_t length = std::min<std::size_t>(packet->length, packet->data.size());
    // The board goes in the upper half and the span in the lower: board 1 with span 2 gives
    // 0x00010002.
    const std::uint32_t channelWord = static_cast<std::uint32_t>(packet->board) << 16 | packet->span;
    const Delivery delivery = source.DeliverLiveFrame(std::make_unique<CTdmFrame>(
        std::span(packet->data.data(), length), CTdmFrame::TimeFromCounter(packet->counter), channelWord,
        static_cast<TdmLinkSubtype>(source.settings_.protocol)));
    // Such a packet is neither queued nor lost, so it leaves the run of losses as it was.
    if (delivery == Delivery::BeforeStart) {
        return;
    }
    const bool queued = delivery == Delivery::Queued;
    // Said once for each run of lost packets, not for every one of thousands a second.
    if (!queued && !source.tossing_) {
        std::fputs("TDM packet: queue to big. Packet being tossed!\n", stderr);
    }
    source.tossing_ = !queued;
}

}  // namespace tamsor
