#include "engine/calls/voice/g7231_decoder.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <optional>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace tamsor {
namespace {

constexpr std::size_t kFrameSamples = 240;

// By the two low bits of a frame's first byte: 6.3 kbit/s, 5.3 kbit/s, silence descriptor, reserved.
constexpr std::size_t kFrameBytes[] = {24, 20, 4, 0};
constexpr std::uint8_t kFrameTypeMask = 0x03;

// libavcodec and the hundred libraries it brings cost a start of the program tens of milliseconds, and
// only G.723.1 voice needs it, so it is loaded when the first such decoder is made. The name carries the
// major version of the headers, which fixes the layout of the structures read here.
constexpr const char* kLibraryName = "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR);

// The entry points used here; libavutil's are found through libavcodec, which needs it.
struct Library {
    decltype(&av_packet_alloc) packetAlloc = nullptr;
    decltype(&av_packet_free) packetFree = nullptr;
    decltype(&av_new_packet) newPacket = nullptr;
    decltype(&av_packet_unref) packetUnref = nullptr;
    decltype(&av_frame_alloc) frameAlloc = nullptr;
    decltype(&av_frame_free) frameFree = nullptr;
    decltype(&avcodec_find_decoder) findDecoder = nullptr;
    decltype(&avcodec_alloc_context3) allocContext = nullptr;
    decltype(&avcodec_free_context) freeContext = nullptr;
    decltype(&avcodec_open2) open = nullptr;
    decltype(&avcodec_send_packet) sendPacket = nullptr;
    decltype(&avcodec_receive_frame) receiveFrame = nullptr;
    decltype(&av_channel_layout_default) defaultLayout = nullptr;
};

template <class Function>
bool Bind(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    return function != nullptr;
}

std::optional<Library> LoadLibrary() {
    // Never closed: decoders may be made and destroyed until the process ends.
    void* const handle = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    Library library;
    const bool bound = handle && Bind(handle, "av_packet_alloc", library.packetAlloc) &&
                       Bind(handle, "av_packet_free", library.packetFree) &&
                       Bind(handle, "av_new_packet", library.newPacket) &&
                       Bind(handle, "av_packet_unref", library.packetUnref) &&
                       Bind(handle, "av_frame_alloc", library.frameAlloc) &&
                       Bind(handle, "av_frame_free", library.frameFree) &&
                       Bind(handle, "avcodec_find_decoder", library.findDecoder) &&
                       Bind(handle, "avcodec_alloc_context3", library.allocContext) &&
                       Bind(handle, "avcodec_free_context", library.freeContext) &&
                       Bind(handle, "avcodec_open2", library.open) &&
                       Bind(handle, "avcodec_send_packet", library.sendPacket) &&
                       Bind(handle, "avcodec_receive_frame", library.receiveFrame) &&
                       Bind(handle, "av_channel_layout_default", library.defaultLayout);
    return bound ? std::optional(library) : std::nullopt;
}

// Null when the library is missing; the decoder is then not usable, and the stream cannot be decoded.
const Library* GetLibrary() {
    static const std::optional<Library> library = LoadLibrary();
    return library ? &*library : nullptr;
}

}  // namespace

struct CG7231Decoder::State {
    const Library& av;
    AVCodecContext* context = nullptr;
    AVPacket* packet = av.packetAlloc();
    AVFrame* frame = av.frameAlloc();

    explicit State(const Library& library) : av(library) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    ~State() {
        av.frameFree(&frame);
        av.packetFree(&packet);
        av.freeContext(&context);
    }

    bool Open() {
        const AVCodec* codec = av.findDecoder(AV_CODEC_ID_G723_1);
        context = codec ? av.allocContext(codec) : nullptr;
        if (!context || !packet || !frame) {
            return false;
        }
        // Damaged frames are concealed; the library need not complain about each of them.
        context->log_level_offset = AV_LOG_TRACE;
        av.defaultLayout(&context->ch_layout, 1);
        return av.open(context, codec, nullptr) == 0;
    }
};

CG7231Decoder::CG7231Decoder() : CFramedDecoder(kEncodingG7231, kFrameSamples) {
    if (const Library* library = GetLibrary()) {
        state_ = std::make_unique<State>(*library);
        if (!state_->Open()) {
            state_.reset();
        }
    }
}

CG7231Decoder::~CG7231Decoder() = default;

std::size_t CG7231Decoder::GetFrameLength(Payload rest) const {
    return kFrameBytes[rest.front() & kFrameTypeMask];
}

bool CG7231Decoder::DecodeFrame(Payload frame, std::span<std::int16_t> samples) {
    // The library reads past the end of its input, so the frame goes into one of its padded packets.
    if (!state_ || state_->av.newPacket(state_->packet, static_cast<int>(frame.size())) != 0) {
        return false;
    }
    std::ranges::copy(frame, state_->packet->data);
    const bool decoded = state_->av.sendPacket(state_->context, state_->packet) == 0 &&
                         state_->av.receiveFrame(state_->context, state_->frame) == 0 &&
                         state_->frame->nb_samples == static_cast<int>(samples.size());
    state_->av.packetUnref(state_->packet);
    if (decoded) {
        std::memcpy(samples.data(), state_->frame->data[0], samples.size_bytes());
    }
    return decoded;
}

}  // namespace tamsor
