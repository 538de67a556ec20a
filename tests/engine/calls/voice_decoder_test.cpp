/*
 * Encodes a synthetic voice with the codec libraries, decodes it through CVoiceDecoder and
 * measures how closely the result follows the original; hand-made payloads then pin the framing,
 * the G.711 values and the G.726 bit order. Decode goes straight from a payload to samples in
 * memory, while the tests of refused and random payloads take the longer way: Open a file, call
 * DecodePayload, Close, then compare the file with what was accepted. Each stream gets a new
 * decoder, so no codec state passes from one to the next.
 */
#include "engine/calls/voice/voice_decoder.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <numeric>
#include <random>

#include "engine/calls/voice/g726_decoder.h"
#include "tests/support/test_environment.h"

// The codec libraries' encoders make the fixtures.
extern "C" {
#include <bcg729/encoder.h>
#include <gsm.h>
#include <libavcodec/avcodec.h>
#include <spandsp/telephony.h>
// Needs the definitions of the header above.
#include <spandsp/g726.h>
}

namespace tamsor::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Samples = std::vector<std::int16_t>;

std::unique_ptr<CVoiceDecoder> MakeDecoder(int encoding) {
    // Find's result is dereferenced without a check, so the encoding has to be one that the
    // registry knows.
    return CreateVoiceDecoder(*PayloadTypeRegistry::Find(encoding));
}

Samples Decode(int encoding, const Bytes& payload) {
    const auto decoder = MakeDecoder(encoding);
    // Decode fills a buffer that the caller has sized, so the size is asked for first. value()
    // throws when there is none, which limits this helper to payloads that are accepted.
    Samples samples(decoder->GetDecodedSize(payload).value());
    EXPECT_TRUE(decoder->Decode(payload, samples));
    return samples;
}

// A vowel-like sound whose pitch glides, so that it resembles itself at one lag only.
Samples MakeVoice() {
    // 1.2 seconds at 8000 Hz, and a whole number of frames for each framed codec below: 60 of 160
    // samples, 120 of 80 and 40 of 240. Keep it a multiple of 480 when changing it.
    Samples voice(9600);
    for (std::size_t i = 0; i < voice.size(); ++i) {
        const double seconds = static_cast<double>(i) / 8000;
        // The pitch is the derivative of the phase, 130 + 40 * seconds: 130 Hz at the start and
        // 178 Hz at the end.
        const double phase = 2 * std::numbers::pi * (130 + 20 * seconds) * seconds;
        voice[i] = static_cast<std::int16_t>(4000 * std::sin(3 * phase) + 2500 * std::sin(4 * phase) +
                                             1000 * std::sin(8 * phase));
    }
    return voice;
}

// How much of the voice comes back, at the best lag: 1 for a copy of the same level.
double Likeness(const Samples& voice, const Samples& decoded) {
    double best = 0;
    // Codecs delay their output, so shifts of up to 64 samples, 8 ms, are tried. decoded is
    // indexed up to the last index of voice and must be at least as long.
    for (std::size_t lag = 0; lag <= 64; ++lag) {
        double product = 0;
        double energy = 0;
        for (std::size_t i = 0; i + lag < voice.size(); ++i) {
            // 2ab / (a^2 + b^2) falls for a wrong level as well as for a wrong shape: a perfect
            // copy at half the level gives 2 * 0.5 / (1 + 0.25) = 0.8.
            product += 2.0 * voice[i] * decoded[i + lag];
            energy += std::pow(voice[i], 2) + std::pow(decoded[i + lag], 2);
        }
        best = std::max(best, product / energy);
    }
    return best;
}

// RFC 3551 packs from the right, the AAL2 names from the left.
Bytes EncodeG726(const Samples& voice, int bitRate, int packing = G726_PACKING_RIGHT) {
    g726_state_t* state = g726_init(nullptr, bitRate, G726_ENCODING_LINEAR, packing);
    // A code takes at most five bits, so a byte for each sample is room enough; the encoder's
    // count then trims it. At 16000 bit/s, 9600 samples become 2400 bytes.
    Bytes bytes(voice.size());
    bytes.resize(g726_encode(state, bytes.data(), voice.data(), static_cast<int>(voice.size())));
    g726_free(state);
    return bytes;
}

// Taken by value because gsm_encode wants a pointer to samples that are not const.
Bytes EncodeGsm(Samples voice) {
    gsm state = gsm_create();
    Bytes bytes(voice.size() / 160 * 33);
    for (std::size_t frame = 0; frame < voice.size() / 160; ++frame) {
        gsm_encode(state, &voice[frame * 160], &bytes[frame * 33]);
    }
    gsm_destroy(state);
    return bytes;
}

Bytes EncodeG729(const Samples& voice) {
    // 0 turns off voice activity detection, so each frame comes out as 10 bytes of speech and the
    // fixed stride below holds without looking at length.
    auto* state = initBcg729EncoderChannel(0);
    Bytes bytes(voice.size() / 8);
    for (std::size_t frame = 0; frame < voice.size() / 80; ++frame) {
        std::uint8_t length = 0;
        bcg729Encoder(state, &voice[frame * 80], &bytes[frame * 10], &length);
    }
    closeBcg729EncoderChannel(state);
    return bytes;
}

Bytes EncodeG7231(const Samples& voice) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_G723_1);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    context->sample_rate = 8000;
    context->bit_rate = 6300;
    // av_frame_get_buffer works out the buffer from the format, the sample count and the channel
    // layout, so all three are set before it is called.
    frame->format = context->sample_fmt = AV_SAMPLE_FMT_S16;
    frame->nb_samples = 240;
    av_channel_layout_default(&context->ch_layout, 1);
    av_channel_layout_default(&frame->ch_layout, 1);
    avcodec_open2(context, codec, nullptr);
    av_frame_get_buffer(frame, 0);
    Bytes bytes;
    for (std::size_t first = 0; first < voice.size(); first += 240) {
        // 480 bytes are the 240 samples of one frame, which is why the voice must be a multiple of
        // 240 long.
        std::memcpy(frame->data[0], &voice[first], 480);
        if (avcodec_send_frame(context, frame) == 0 && avcodec_receive_packet(context, packet) == 0) {
            bytes.insert(bytes.end(), packet->data, packet->data + packet->size);
        }
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    return bytes;
}

TEST(VoiceDecoder, G711Extremes) {
    // 0xEF inverted is 0x10, segment 1 with step 0: (132 << 1) - 132 = 132. A-law has no zero:
    // 0xD5 is its smallest positive code and gives 8.
    EXPECT_EQ(Decode(kEncodingPcmu, {0x00, 0x80, 0xFF, 0xEF}), (Samples{-32124, 32124, 0, 132}));
    EXPECT_EQ(Decode(kEncodingPcma, {0x2A, 0xAA, 0xD5, 0xC5}), (Samples{-32256, 32256, 8, 264}));
}

// FNV-1a over the samples' little-endian bytes.
std::uint64_t HashSamples(const Samples& samples) {
    std::uint64_t hash = 0xCBF29CE484222325;
    for (const std::int16_t sample : samples) {
        // Low byte first whatever the machine's own order: the sample 132, 0x0084, feeds 0x84 and
        // then 0x00.
        for (const int shift : {0, 8}) {
            hash = (hash ^ ((static_cast<std::uint16_t>(sample) >> shift) & 0xFF)) * 0x100000001B3;
        }
    }
    return hash;
}

TEST(VoiceDecoder, G711AgreesWithSoxOnEveryCode) {
    Bytes codes(256);
    std::iota(codes.begin(), codes.end(), 0);
    // What `sox -t ul` and `sox -t al` give for the codes 0 to 255, hashed.
    EXPECT_EQ(HashSamples(Decode(kEncodingPcmu, codes)), 0xB91E65D68481A1A8);
    EXPECT_EQ(HashSamples(Decode(kEncodingPcma, codes)), 0x693A40CA62A3D2A5);
}

TEST(VoiceDecoder, GivesBackEncodedVoice) {
    const Samples voice = MakeVoice();
    const std::pair<int, Bytes> streams[] = {
        {kEncodingGsm, EncodeGsm(voice)},
        {kEncodingG729, EncodeG729(voice)},
        {kEncodingG7231, EncodeG7231(voice)},
        {kEncodingG726At16, EncodeG726(voice, 16000)},
        {kEncodingG726At24, EncodeG726(voice, 24000)},
        {kEncodingG726At32, EncodeG726(voice, 32000)},
        {kEncodingG721, EncodeG726(voice, 32000)},
        {kEncodingG726At40, EncodeG726(voice, 40000)},
        {kEncodingAal2G726At16, EncodeG726(voice, 16000, G726_PACKING_LEFT)},
        {kEncodingAal2G726At24, EncodeG726(voice, 24000, G726_PACKING_LEFT)},
        {kEncodingAal2G726At32, EncodeG726(voice, 32000, G726_PACKING_LEFT)},
        {kEncodingAal2G726At40, EncodeG726(voice, 40000, G726_PACKING_LEFT)},
    };
    for (const auto& [encoding, bytes] : streams) {
        const Samples decoded = Decode(encoding, bytes);
        // Stops the test on a wrong length, because Likeness would index past a shorter result.
        ASSERT_EQ(decoded.size(), voice.size()) << GetPayloadTypeName(encoding);
        EXPECT_GT(Likeness(voice, decoded), 0.85) << GetPayloadTypeName(encoding);
    }
}

TEST(VoiceDecoder, WalksTheFramesOfAPayload) {
    // The two lowest bits of a G.723.1 frame's first byte give its length: 0 means 24 bytes, 1
    // means 20 and 2 a 4-byte silence frame. So 24 + 4 bytes are two frames of 240 samples.
    Bytes speechThenSid(28);
    speechThenSid[24] = 2;
    EXPECT_EQ(Decode(kEncodingG7231, speechThenSid).size(), 480U);
    EXPECT_EQ(Decode(kEncodingG7231, Bytes(20, 1)).size(), 240U);
    // Two speech frames of 10 bytes and a closing silence frame of 2, at 80 samples each.
    EXPECT_EQ(Decode(kEncodingG729, Bytes(22)).size(), 240U);
    EXPECT_EQ(Decode(kEncodingGsm, Bytes(66, 0xD0)).size(), 320U);
    // Three bytes hold eight 3-bit codes, so 91 bytes make 30 whole groups, 240 samples; the odd
    // byte at the end adds none.
    EXPECT_EQ(Decode(kEncodingG726At24, Bytes(91)).size(), 240U);
}

TEST(VoiceDecoder, UnpacksG726InBothBitOrders) {
    using enum G726Packing;
    EXPECT_EQ(UnpackG726Codes(MostSignificantFirst, G726Rate::Kbit32, Bytes{0x12}), (Bytes{1, 2}));
    EXPECT_EQ(UnpackG726Codes(LeastSignificantFirst, G726Rate::Kbit32, Bytes{0x12}), (Bytes{2, 1}));
    // The words 1 to 7 and 0, three bits each: 0x1F58D1 from the lowest bit up, 0x29CBB8 from the top.
    const Bytes words{1, 2, 3, 4, 5, 6, 7, 0};
    // Codes cross byte borders: the third, 3, takes the top two bits of 0xD1 and the lowest bit of
    // 0x58.
    EXPECT_EQ(UnpackG726Codes(LeastSignificantFirst, G726Rate::Kbit24, Bytes{0xD1, 0x58, 0x1F}), words);
    EXPECT_EQ(UnpackG726Codes(MostSignificantFirst, G726Rate::Kbit24, Bytes{0x29, 0xCB, 0xB8}), words);
    EXPECT_EQ(UnpackG726Codes(LeastSignificantFirst, G726Rate::Kbit16, Bytes{0xE4}), (Bytes{0, 1, 2, 3}));
    EXPECT_EQ(UnpackG726Codes(MostSignificantFirst, G726Rate::Kbit16, Bytes{0xE4}), (Bytes{3, 2, 1, 0}));
}

TEST(VoiceDecoder, RefusedPayloadsWriteNothing) {
    // In turn: a byte left over after a G.729 frame, a G.723.1 frame type without a length, a
    // G.723.1 frame cut short, a second GSM frame cut short, and a GSM frame without its 0xD
    // signature.
    const std::pair<int, Bytes> payloads[] = {
        {kEncodingG729, Bytes(11)},      {kEncodingG7231, Bytes(24, 3)}, {kEncodingG7231, Bytes(23)},
        {kEncodingGsm, Bytes(65, 0xD0)}, {kEncodingGsm, Bytes(33)},
    };
    const TempFolder folder;
    for (const auto& [encoding, payload] : payloads) {
        const auto decoder = MakeDecoder(encoding);
        ASSERT_TRUE(decoder->Open(folder / "voice.pcm", 0));
        EXPECT_FALSE(decoder->DecodePayload(payload, PayloadTypeRegistry::Find(encoding)));
        // The same bytes are accepted as comfort noise, yet they too must leave the file empty.
        EXPECT_TRUE(decoder->DecodePayload(payload, PayloadTypeRegistry::Find(kEncodingComfortNoise)));
        EXPECT_TRUE(decoder->Close());
        EXPECT_EQ(ReadFile(folder / "voice.pcm"), "") << GetPayloadTypeName(encoding);
    }
}

// Payloads come from captures, so any bytes at all must decode to the promised samples or be refused.
TEST(VoiceDecoder, SurvivesHostilePayloads) {
    // A fixed seed gives the same payloads on each run, so a failure can be repeated.
    std::mt19937 random(7);
    const TempFolder folder;
    for (const int encoding :
         {kEncodingPcmu, kEncodingGsm, kEncodingG7231, kEncodingG729, kEncodingG726At16, kEncodingG726At24,
          kEncodingG726At32, kEncodingG726At40, kEncodingAal2G726At24}) {
        const auto decoder = MakeDecoder(encoding);
        ASSERT_TRUE(decoder->Open(folder / "voice.pcm", 0));
        std::uint64_t promised = 0;
        for (int payload = 0; payload < 200; ++payload) {
            // Every other payload is a run of GSM frames, with their signature.
            const bool framed = payload % 2 == 0;
            // Both kinds may be empty: 0 to 7 GSM frames, or 0 to 299 bytes of anything.
            Bytes bytes(framed ? 33 * (random() % 8) : random() % 300);
            std::ranges::generate(bytes, [&] { return static_cast<std::uint8_t>(random()); });
            for (std::size_t frame = 0; framed && frame < bytes.size(); frame += 33) {
                // The high four bits become the signature and two of the others stay random: 0xF7
                // turns into 0xD4.
                bytes[frame] = 0xD0 | (bytes[frame] & 0x0C);
            }
            if (decoder->DecodePayload(bytes, PayloadTypeRegistry::Find(encoding))) {
                promised += decoder->GetDecodedSize(bytes).value();
            }
        }
        EXPECT_TRUE(decoder->Close());
        // Without this, a decoder that refused every payload would pass the two comparisons below
        // with zeros.
        EXPECT_GT(promised, 0U) << GetPayloadTypeName(encoding);
        EXPECT_EQ(decoder->GetSamplesWritten(), promised) << GetPayloadTypeName(encoding);
        // Two bytes for each sample, measured after Close so that the whole output is on disk.
        EXPECT_EQ(std::filesystem::file_size(folder / "voice.pcm"), 2 * promised);
    }
}

}  // namespace
}  // namespace tamsor::test
