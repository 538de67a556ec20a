#include "engine/calls/voice/g7231_decoder.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace tamsor {
namespace {

constexpr std::size_t kFrameSamples = 240;

// By the two low bits of a frame's first byte: 6.3 kbit/s, 5.3 kbit/s, silence descriptor, reserved.
constexpr std::size_t kFrameBytes[] = {24, 20, 4, 0};
constexpr std::uint8_t kFrameTypeMask = 0x03;

}  // namespace

struct CG7231Decoder::State {
    AVCodecContext* context = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    ~State() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
    }

    bool Open() {
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_G723_1);
        context = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (!context || !packet || !frame) {
            return false;
        }
        // Damaged frames are concealed; the library need not complain about each of them.
        context->log_level_offset = AV_LOG_TRACE;
        av_channel_layout_default(&context->ch_layout, 1);
        return avcodec_open2(context, codec, nullptr) == 0;
    }
};

CG7231Decoder::CG7231Decoder()
    : CFramedDecoder(kEncodingG7231, kFrameSamples), state_(std::make_unique<State>()) {
    if (!state_->Open()) {
        state_.reset();
    }
}

CG7231Decoder::~CG7231Decoder() = default;

std::size_t CG7231Decoder::GetFrameLength(Payload rest) const {
    return kFrameBytes[rest.front() & kFrameTypeMask];
}

bool CG7231Decoder::DecodeFrame(Payload frame, std::span<std::int16_t> samples) {
    // The library reads past the end of its input, so the frame goes into one of its padded packets.
    if (!state_ || av_new_packet(state_->packet, static_cast<int>(frame.size())) != 0) {
        return false;
    }
    std::ranges::copy(frame, state_->packet->data);
    const bool decoded = avcodec_send_packet(state_->context, state_->packet) == 0 &&
                         avcodec_receive_frame(state_->context, state_->frame) == 0 &&
                         state_->frame->nb_samples == static_cast<int>(samples.size());
    av_packet_unref(state_->packet);
    if (decoded) {
        std::memcpy(samples.data(), state_->frame->data[0], samples.size_bytes());
    }
    return decoded;
}

}  // namespace tamsor
