// Plays one RTP stream, with RTCP reports among its packets, through the stream statistics and the
// jitter-buffer emulation, writes the voice file that the emulation plays, and decodes every payload
// with the decoder of its codec as well. Nothing may crash, hang, or write more than the packets'
// timestamps justify.
//
// Input: a byte of settings, then packets. Settings: bits 0-3 choose the negotiated codec (or none, so
// that each packet's payload type decides), bits 4-5 the receiver's buffer, and bit 6 writes a lead-in
// and a tail. Each packet is a flag byte, a 16-bit big-endian sequence number, a 32-bit big-endian
// timestamp, 16-bit big-endian milliseconds since the packet before, a payload type byte, a length byte
// and the payload. Flag bit 0 makes the packet an RTCP report, whose payload gives the sender's SSRC,
// NTP time and report blocks of three words each; bit 1 marks a telephone event; bit 2 moves the packet
// to another SSRC.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/calls/media/fixed_jitter_buffer.h"
#include "engine/calls/media/rtp_stream_stats.h"
#include "engine/calls/voice/voice_decoder.h"
#include "libs/decode/byte_cursor.h"

namespace tamsor {
namespace {

constexpr std::size_t kMaxPackets = 512;
constexpr std::uint32_t kSsrc = 0x1234;
constexpr std::uint32_t kLeadInMs = 300;
constexpr std::uint32_t kTailMs = 200;

// The codecs that a call can negotiate, by encoding number; the first entry negotiates none.
constexpr std::optional<int> kEncodings[] = {
    std::nullopt,      kEncodingPcmu,
    kEncodingPcma,     kEncodingGsm,
    kEncodingG7231,    kEncodingG729,
    kEncodingG721,     kEncodingG726At40,
    kEncodingG726At32, kEncodingG726At24,
    kEncodingG726At16, kEncodingComfortNoise,
    kEncodingG722,     kEncodingLegacyComfortNoise,
};

const CJitterBufferModel kModels[] = {
    {JitterBufferType::None, {}},
    {JitterBufferType::Fixed, {"0"}},
    {JitterBufferType::Fixed, {"20"}},
    {JitterBufferType::Fixed, {"120"}},
};

constexpr std::uint8_t kRtcpFlag = 1;
constexpr std::uint8_t kEventFlag = 2;
constexpr std::uint8_t kOtherSsrcFlag = 4;
constexpr std::uint8_t kDynamicPayloadType = 101;

// The voice files of the emulation and of the decoder alone, removed at the end.
struct VoicePaths {
    VoicePaths() {
        const std::string pid = std::to_string(::getpid());
        const std::filesystem::path folder = std::filesystem::temp_directory_path();
        played = folder / ("tamsor-fuzz-played-" + pid);
        decoded = folder / ("tamsor-fuzz-decoded-" + pid);
    }
    ~VoicePaths() {
        std::error_code ignored;
        std::filesystem::remove(played, ignored);
        std::filesystem::remove(decoded, ignored);
    }

    std::filesystem::path played;
    std::filesystem::path decoded;
};

const VoicePaths& Voice() {
    static const VoicePaths paths;
    return paths;
}

RtcpReport ReadReport(ByteCursor& cursor) {
    RtcpReport report;
    report.senderReport = cursor.Has(1) && (cursor.U8() & 1) != 0;
    report.senderSsrc = cursor.Has(4) ? cursor.U32() : kSsrc;
    report.ntpHigh = cursor.Has(4) ? cursor.U32() : 0;
    report.ntpLow = cursor.Has(4) ? cursor.U32() : 0;
    while (cursor.Has(12)) {
        report.blocks.push_back({cursor.U32(), cursor.U32(), cursor.U32()});
    }
    return report;
}

}  // namespace
}  // namespace tamsor

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tamsor;
    if (size == 0) {
        return 0;
    }
    const std::uint8_t settings = data[0];
    const std::optional<int> encoding = kEncodings[(settings & 0xF) % std::size(kEncodings)];
    std::optional<CPayloadType> negotiated;
    if (encoding) {
        negotiated.emplace(static_cast<std::uint8_t>(*encoding));
        negotiated->SetPayloadType(kDynamicPayloadType);
    }
    const CJitterBufferModel& model = kModels[settings >> 4 & 3];
    const bool framed = (settings & 0x40) != 0;

    CRtpStreamStats stats;
    stats.RegisterSsrc(model, kSsrc);
    std::ostringstream out;
    stats.OpenPacketLog(out);
    const std::unique_ptr<CJitterBuffer> emulator = CreateJitterBufferEmulator(model);
    std::unique_ptr<CVoiceDecoder> decoder;
    if (negotiated && (decoder = CreateVoiceDecoder(*negotiated))) {
        decoder->Open(Voice().decoded, framed ? kLeadInMs : 0);
    }

    ByteCursor input(Bytes(data + 1, size - 1));
    std::int64_t arrival = std::int64_t{1'600'000'000} * 1'000'000;
    for (std::size_t count = 0; count < kMaxPackets && input.Has(12); ++count) {
        const std::uint8_t flags = input.U8();
        CRtpPacketItem packet;
        packet.frameNumber = static_cast<FrameNumber>(count);
        packet.sequence = input.U16();
        packet.timestamp = input.U32();
        arrival += std::int64_t{input.U16()} * 1000;
        packet.seconds = static_cast<std::uint32_t>(arrival / 1'000'000);
        packet.microseconds = static_cast<std::uint32_t>(arrival % 1'000'000);
        packet.payloadType = input.U8() & 0x7F;
        packet.payload = input.TakeBytes(std::min<std::size_t>(input.U8(), input.Remaining()));
        if ((flags & kRtcpFlag) != 0) {
            ByteCursor report(packet.payload);
            stats.AddRtcpPacket(ReadReport(report));
            continue;
        }
        packet.ssrc = (flags & kOtherSsrcFlag) != 0 ? kSsrc + 1 : kSsrc;
        packet.telephoneEvent = (flags & kEventFlag) != 0;
        if (negotiated && packet.payloadType == kDynamicPayloadType) {
            packet.negotiated = negotiated;
        }
        stats.AddPacket(packet);
        if (emulator) {
            emulator->AddPacket(packet);
        }
        if (decoder) {
            decoder->DecodePayload(packet.payload, packet.GetDescriptor());
        }
    }
    stats.Finish();
    stats.WriteSummary(out);
    stats.WriteSqsBins(out);
    stats.GetVoiceQuality();
    if (emulator) {
        emulator->DecodeToFile(Voice().played, framed ? kLeadInMs : 0, framed ? kTailMs : 0);
        emulator->WriteCounters(out);
    }
    if (decoder) {
        decoder->Close();
    }
    return 0;
}
