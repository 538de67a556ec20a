// Writes the capture that a newcomer sees first: a few SIP calls whose voice can be heard, with some loss
// and jitter, and dialled digits. The file is the same on every run.

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <numbers>
#include <random>
#include <system_error>

#include "tests/support/packets/pcap_writer.h"
#include "tests/support/packets/rtp_packets.h"
#include "tests/support/packets/sip_messages.h"

namespace tamsor::sample {
namespace {

using namespace tamsor::test;

constexpr std::int64_t kMillisecond = 1000;
constexpr std::int64_t kPacketTime = 20 * kMillisecond;
constexpr std::uint32_t kSamplesPerPacket = 160;
constexpr double kSampleRate = 8000.0;
constexpr std::uint8_t kPcmu = 0;
constexpr std::uint8_t kTelephoneEvent = 101;

// One call: who talks, in which tones, how badly the network treats its voice, and the digits dialled.
struct SampleCall {
    const char* caller;
    const char* callee;
    std::int64_t start;
    std::int64_t talkTime;
    std::array<double, 2> tones;  // caller's and callee's, in hertz
    int lossPercent;
    std::int64_t jitter;
    const char* digits;
};

constexpr SampleCall kCalls[] = {
    {"alice", "bob", 0, 6'000 * kMillisecond, {440.0, 660.0}, 0, 2 * kMillisecond, ""},
    {"carol",
     "helpdesk",
     1'500 * kMillisecond,
     8'000 * kMillisecond,
     {523.0, 392.0},
     3,
     12 * kMillisecond,
     "1207"},
    {"dave", "erin", 3'000 * kMillisecond, 5'000 * kMillisecond, {349.0, 587.0}, 8, 35 * kMillisecond, ""},
};

// G.711 mu-law, after the reference encoder: bias, find the segment, keep four mantissa bits.
std::uint8_t MuLaw(int sample) {
    constexpr int kBias = 0x84;
    constexpr int kClip = 32635;
    const int sign = sample < 0 ? 0x80 : 0;
    int magnitude = std::min(std::abs(sample), kClip) + kBias;
    int exponent = 7;
    for (int mask = 0x4000; (magnitude & mask) == 0 && exponent > 0; mask >>= 1) {
        --exponent;
    }
    const int mantissa = (magnitude >> (exponent + 3)) & 0x0F;
    return static_cast<std::uint8_t>(~(sign | (exponent << 4) | mantissa));
}

class SampleWriter {
public:
    void AddCall(const SampleCall& call, std::uint32_t index) {
        const Host caller("192.168.10." + std::to_string(10 + index), 5060);
        const Host callee("192.168.20." + std::to_string(10 + index), 5060);
        const Host callerMedia = caller.WithPort(static_cast<std::uint16_t>(16384 + 2 * index));
        const Host calleeMedia = callee.WithPort(static_cast<std::uint16_t>(20480 + 2 * index));
        const SipDialog dialog{std::string("sample-") + std::to_string(index) + "@tamsor.example",
                               std::string("sip:") + call.caller + "@tamsor.example",
                               std::string("sip:") + call.callee + "@tamsor.example"};
        const std::string formats = std::to_string(kPcmu) + ' ' + std::to_string(kTelephoneEvent);
        const std::vector<std::string> mappings = {"0 PCMU/8000", "101 telephone-event/8000"};

        const std::int64_t answer = call.start + 900 * kMillisecond;
        const std::int64_t talk = answer + kPacketTime;
        const std::int64_t end = talk + call.talkTime + kPacketTime;
        Add(call.start,
            UdpFrame(caller, callee, dialog.Request("INVITE", AudioSdp(callerMedia, formats, mappings))));
        Add(call.start + 4 * kMillisecond, UdpFrame(callee, caller, dialog.Response("100 Trying")));
        Add(call.start + 60 * kMillisecond, UdpFrame(callee, caller, dialog.Response("180 Ringing")));
        Add(answer, UdpFrame(callee, caller,
                             dialog.Response("200 OK", "INVITE", AudioSdp(calleeMedia, formats, mappings))));
        Add(answer + 6 * kMillisecond, UdpFrame(caller, callee, dialog.Request("ACK")));
        AddStream(call, callerMedia, calleeMedia, talk, call.tones[0], call.digits);
        AddStream(call, calleeMedia, callerMedia, talk, call.tones[1], "");
        SipDialog bye = dialog;
        ++bye.sequence;
        Add(end, UdpFrame(caller, callee, bye.Request("BYE")));
        Add(end + 5 * kMillisecond, UdpFrame(callee, caller, bye.Response("200 OK", "BYE")));
    }

    void Write(const std::filesystem::path& path) {
        std::stable_sort(frames_.begin(), frames_.end(),
                         [](const auto& a, const auto& b) { return a.time < b.time; });
        PcapWriter file(path);
        for (const TimedFrame& frame : frames_) {
            file.Write(frame.bytes, kCaptureStart + frame.time);
        }
    }

private:
    struct TimedFrame {
        std::int64_t time;
        Packet bytes;
    };

    // A tone that swells and fades each second, so that it sounds like a voice more than a dial tone.
    void AddStream(const SampleCall& call, const Host& from, const Host& to, std::int64_t start, double tone,
                   std::string_view digits) {
        RtpHeader header{kPcmu, static_cast<std::uint16_t>(Random()), Random(), Random(), true};
        std::vector<std::uint8_t> voice(kSamplesPerPacket);
        std::uint32_t sample = 0;
        // Digits are pressed from the second second on, one every 600 ms, each 100 ms long.
        constexpr std::int64_t kFirstDigit = 2'000 * kMillisecond;
        constexpr std::int64_t kDigitSpacing = 600 * kMillisecond;
        constexpr std::int64_t kDigitLength = 100 * kMillisecond;
        for (std::int64_t sent = 0; sent < call.talkTime; sent += kPacketTime) {
            const std::int64_t sinceFirst = sent - kFirstDigit;
            const auto digit =
                sinceFirst >= 0 ? static_cast<std::size_t>(sinceFirst / kDigitSpacing) : digits.size();
            const std::int64_t intoDigit = sinceFirst % kDigitSpacing;
            const bool pressing = digit < digits.size() && intoDigit < kDigitLength;
            Packet payload;
            if (pressing) {
                header.payloadType = kTelephoneEvent;
                const bool last = intoDigit + kPacketTime >= kDigitLength;
                payload = TelephoneEventPayload(
                    static_cast<std::uint8_t>(digits[digit] - '0'), last,
                    static_cast<std::uint16_t>((intoDigit / kPacketTime + 1) * kSamplesPerPacket));
            } else {
                header.payloadType = kPcmu;
                for (std::uint8_t& byte : voice) {
                    const double time = sample++ / kSampleRate;
                    const double swell = 0.55 + 0.45 * std::sin(2 * std::numbers::pi * 0.8 * time);
                    byte = MuLaw(
                        static_cast<int>(9000.0 * swell * std::sin(2 * std::numbers::pi * tone * time)));
                }
                payload = voice;
            }
            if (static_cast<int>(Random() % 100) >= call.lossPercent) {
                const std::int64_t delay = call.jitter ? Random() % call.jitter : 0;
                Add(start + sent + delay, UdpFrame(from, to, RtpPacket(header, payload)));
            }
            header.marker = false;
            ++header.sequenceNumber;
            if (!pressing) {
                header.timestamp += kSamplesPerPacket;
            } else if (intoDigit + kPacketTime >= kDigitLength) {
                header.timestamp += static_cast<std::uint32_t>(kDigitLength / kMillisecond * 8);
            }
        }
    }

    void Add(std::int64_t time, Packet bytes) { frames_.push_back({time, std::move(bytes)}); }
    std::uint32_t Random() { return static_cast<std::uint32_t>(random_()); }

    std::mt19937 random_;
    std::vector<TimedFrame> frames_;
};

}  // namespace
}  // namespace tamsor::sample

int main(int argc, char** argv) {
    constexpr const char* kUsage = "usage: tamsor-make-sample FILE\n";
    const std::string_view word = argc == 2 ? argv[1] : "";
    if (word == "--help" || word == "-h") {
        std::cout << kUsage;
        return EXIT_SUCCESS;
    }
    // A word that begins with a dash is a mistaken option, never the file that was meant.
    if (argc != 2 || word.starts_with('-')) {
        std::cerr << kUsage;
        return 2;
    }
    tamsor::sample::SampleWriter writer;
    std::uint32_t index = 0;
    for (const auto& call : tamsor::sample::kCalls) {
        writer.AddCall(call, index++);
    }
    try {
        writer.Write(argv[1]);
    } catch (const std::ios_base::failure&) {
        // The stream keeps no reason of its own; the system's is still the last one given.
        const int error = errno;
        std::cerr << "tamsor-make-sample: cannot write " << word << ": "
                  << std::generic_category().message(error) << '\n';
        return EXIT_FAILURE;
    }
}
