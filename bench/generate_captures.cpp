// Writes the two captures that the benchmarks run on. They are the same on every run.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <random>
#include <system_error>

#include "tests/support/packets/pcap_writer.h"
#include "tests/support/packets/rtp_packets.h"
#include "tests/support/packets/sip_messages.h"

namespace tamsor::test {
namespace {

constexpr std::int64_t kMillisecond = 1000;
constexpr std::int64_t kPacketTime = 20 * kMillisecond;
constexpr std::uint32_t kSamplesPerPacket = 160;
constexpr std::int64_t kAnswerDelay = 200 * kMillisecond;
constexpr int kLossPercent = 1;

struct Traffic {
    const char* fileName;
    std::uint32_t calls;
    std::int64_t callSpacing;
    std::int64_t talkTime;
    bool withMedia;
};

constexpr Traffic kTraffic[] = {
    {"media.pcap", 500, 40 * kMillisecond, 20'000 * kMillisecond, true},
    {"signalling.pcap", 30'000, 10 * kMillisecond, 2'000 * kMillisecond, false},
};

struct TimedFrame {
    std::int64_t time;
    Packet bytes;
};

Host Phone(int network, std::uint32_t call) {
    return {"10." + std::to_string(network) + "." + std::to_string(call / 250) + "." +
                std::to_string(call % 250 + 1),
            5060};
}

class TrafficGenerator {
public:
    explicit TrafficGenerator(const Traffic& traffic) : traffic_(traffic) {}

    void Write(const std::filesystem::path& folder) {
        for (std::uint32_t call = 0; call < traffic_.calls; ++call) {
            AddCall(call);
        }
        std::stable_sort(frames_.begin(), frames_.end(),
                         [](const auto& a, const auto& b) { return a.time < b.time; });
        PcapWriter file(folder / traffic_.fileName);
        for (const TimedFrame& frame : frames_) {
            file.Write(frame.bytes, kCaptureStart + frame.time);
        }
    }

private:
    void AddCall(std::uint32_t call) {
        const Host caller = Phone(1, call);
        const Host callee = Phone(2, call);
        const Host callerMedia = caller.WithPort(static_cast<std::uint16_t>(20000 + call % 5000 * 2));
        const Host calleeMedia = callee.WithPort(static_cast<std::uint16_t>(40000 + call % 5000 * 2));
        const std::string number = std::to_string(100000 + call);
        const SipDialog dialog{"call-" + number + "@example.com", "sip:1" + number + "@example.com",
                               "sip:2" + number + "@example.com"};

        const std::int64_t start = call * traffic_.callSpacing;
        const std::int64_t answer = start + kAnswerDelay;
        const std::int64_t talk = answer + kPacketTime;
        const std::int64_t end = talk + traffic_.talkTime + kPacketTime;
        Add(start, UdpFrame(caller, callee, dialog.Request("INVITE", AudioSdp(callerMedia))));
        Add(start + 5 * kMillisecond, UdpFrame(callee, caller, dialog.Response("100 Trying")));
        Add(start + 50 * kMillisecond, UdpFrame(callee, caller, dialog.Response("180 Ringing")));
        Add(answer, UdpFrame(callee, caller, dialog.Response("200 OK", "INVITE", AudioSdp(calleeMedia))));
        Add(answer + 5 * kMillisecond, UdpFrame(caller, callee, dialog.Request("ACK")));
        if (traffic_.withMedia) {
            AddStream(callerMedia, calleeMedia, talk);
            AddStream(calleeMedia, callerMedia, talk);
        }
        Add(end, UdpFrame(caller, callee, dialog.Request("BYE")));
        Add(end + 5 * kMillisecond, UdpFrame(callee, caller, dialog.Response("200 OK", "BYE")));
    }

    void AddStream(const Host& from, const Host& to, std::int64_t start) {
        RtpHeader header{0, static_cast<std::uint16_t>(Random()), Random(), Random()};
        std::vector<std::uint8_t> voice(kSamplesPerPacket);
        for (std::int64_t sent = 0; sent < traffic_.talkTime; sent += kPacketTime) {
            if (Random() % 100 >= kLossPercent) {
                std::generate(voice.begin(), voice.end(),
                              [this] { return static_cast<std::uint8_t>(Random() | 0x40); });
                Add(start + sent + Random() % (4 * kMillisecond),
                    UdpFrame(from, to, RtpPacket(header, voice)));
            }
            ++header.sequenceNumber;
            header.timestamp += kSamplesPerPacket;
        }
    }

    void Add(std::int64_t time, Packet bytes) { frames_.push_back({time, std::move(bytes)}); }
    std::uint32_t Random() { return static_cast<std::uint32_t>(random_()); }

    const Traffic& traffic_;
    std::mt19937 random_;
    std::vector<TimedFrame> frames_;
};

}  // namespace
}  // namespace tamsor::test

namespace {

constexpr const char* kUsage = "usage: tamsor-generate-captures FOLDER\n";

// Asked before the calls are made, which takes a while; empty when the files can be written there.
std::string FolderRefusal(const std::filesystem::path& folder) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) {
        return std::generic_category().message(errno);
    }
    if (!S_ISDIR(status.st_mode)) {
        return std::generic_category().message(ENOTDIR);
    }
    return ::access(folder.c_str(), W_OK | X_OK) != 0 ? std::generic_category().message(errno) : "";
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view word = argc == 2 ? argv[1] : "";
    if (word == "--help" || word == "-h") {
        std::cout << kUsage;
        return EXIT_SUCCESS;
    }
    if (argc != 2 || word.starts_with('-')) {
        std::cerr << kUsage;
        return 2;
    }
    const std::filesystem::path folder = word;
    if (const std::string refusal = FolderRefusal(folder); !refusal.empty()) {
        std::cerr << "tamsor-generate-captures: cannot write into " << folder.string() << ": " << refusal
                  << '\n';
        return EXIT_FAILURE;
    }
    for (const auto& traffic : tamsor::test::kTraffic) {
        try {
            tamsor::test::TrafficGenerator(traffic).Write(folder);
        } catch (const std::ios_base::failure&) {
            // The stream keeps no reason of its own; the system's is still the last one given.
            const int error = errno;
            std::cerr << "tamsor-generate-captures: cannot write " << (folder / traffic.fileName).string()
                      << ": " << std::generic_category().message(error) << '\n';
            return EXIT_FAILURE;
        }
    }
}
