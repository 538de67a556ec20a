// How fast live capture keeps up: frames are sent at a fixed rate through one end of a veth pair that
// the program makes, and captured on the other, in analysis mode, in capture-only mode and by dumpcap
// for comparison. Prints, for each rate, what each stored, dropped and lost. Needs root.
// Usage: live_capture_bench [SECONDS [RATE...]]

#include <fcntl.h>
#include <pcap/pcap.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/capture/frame_database.h"
#include "tests/support/packets/network_packets.h"

extern char** environ;

namespace tamsor {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr char kSendEnd[] = "tsqbencha";
constexpr char kCaptureEnd[] = "tsqbenchb";

// The output goes to the named file when there is one.
pid_t Spawn(const std::vector<std::string>& words, const fs::path& output = {}) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!output.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    std::vector<char*> argv;
    for (const std::string& word : words) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int result = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return result == 0 ? pid : -1;
}

int Run(const std::vector<std::string>& words, const fs::path& output = {}) {
    const pid_t pid = Spawn(words, output);
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct VethPair {
    VethPair() {
        ok = Run({"ip", "link", "add", kSendEnd, "type", "veth", "peer", "name", kCaptureEnd}) == 0 &&
             Run({"ip", "link", "set", kSendEnd, "up"}) == 0 &&
             Run({"ip", "link", "set", kCaptureEnd, "up"}) == 0;
    }
    ~VethPair() { Run({"ip", "link", "del", kSendEnd}); }
    bool ok = false;
};

// Sends `rate` frames a second for the given time; gives the number sent.
std::uint64_t Send(pcap_t* sender, std::uint64_t rate, int seconds) {
    const test::Packet frame =
        test::UdpFrame(test::Host("10.9.0.1", 5060), test::Host("10.9.0.2", 5060), std::string(18, 'x'));
    const std::uint64_t total = rate * static_cast<std::uint64_t>(seconds);
    const Clock::time_point start = Clock::now();
    std::uint64_t sent = 0;
    while (sent < total) {
        const auto due =
            static_cast<std::uint64_t>(std::chrono::duration<double>(Clock::now() - start).count() * rate);
        for (; sent < std::min(due, total); ++sent) {
            while (pcap_sendpacket(sender, frame.data(), static_cast<int>(frame.size())) != 0) {
            }
        }
    }
    return sent;
}

struct Outcome {
    std::uint64_t stored = 0;
    std::uint64_t dropped = 0;
};

Outcome CaptureWithDatabase(pcap_t* sender, CaptureMode mode, std::uint64_t rate, int seconds,
                            std::uint64_t& sent) {
    CFrameDatabase database;
    const fs::path folder = fs::temp_directory_path() / "tsq-live-bench";
    fs::create_directories(folder);
    database.GetCaptureToFileSettings().folder = folder;
    database.GetCaptureToFileSettings().fileLimit = 100'000'000;
    database.SetCaptureMode(mode);
    const std::string names[] = {kCaptureEnd};
    database.OpenSources(names);
    database.StartCapture();
    std::this_thread::sleep_for(200ms);
    sent = Send(sender, rate, seconds);
    std::this_thread::sleep_for(500ms);
    database.IsIdle(60s);
    Outcome outcome;
    for (const auto& source : database.GetSources()) {
        outcome.dropped += source->GetDroppedFrames();
    }
    database.StopCapture();
    outcome.stored = mode == CaptureMode::Analysis ? database.GetStore().GetCount()
                                                   : database.GetCaptureToFileSettings().framesWritten.load();
    database.Shutdown();
    fs::remove_all(folder);
    return outcome;
}

std::uint64_t CaptureWithDumpcap(pcap_t* sender, std::uint64_t rate, int seconds, std::uint64_t& sent) {
    const fs::path file = fs::temp_directory_path() / "tsq-live-bench.pcapng";
    fs::remove(file);
    const pid_t dumpcap = Spawn({"dumpcap", "-q", "-i", kCaptureEnd, "-w", file.string()});
    std::this_thread::sleep_for(1500ms);
    sent = Send(sender, rate, seconds);
    std::this_thread::sleep_for(500ms);
    kill(dumpcap, SIGINT);
    waitpid(dumpcap, nullptr, 0);
    // capinfos -c -M -T prints the name and the count.
    const fs::path count = fs::temp_directory_path() / "tsq-live-bench.count";
    std::uint64_t frames = 0;
    if (Run({"capinfos", "-c", "-M", "-T", "-r", file.string()}, count) == 0) {
        if (FILE* in = std::fopen(count.c_str(), "r")) {
            char name[512];
            unsigned long long n = 0;
            if (std::fscanf(in, "%511s %llu", name, &n) == 2) {
                frames = n;
            }
            std::fclose(in);
        }
    }
    fs::remove(file);
    fs::remove(count);
    return frames;
}

}  // namespace
}  // namespace tamsor

int main(int argc, char** argv) {
    using namespace tamsor;
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    std::vector<std::uint64_t> rates;
    for (int i = 2; i < argc; ++i) {
        rates.push_back(std::strtoull(argv[i], nullptr, 10));
    }
    if (rates.empty()) {
        rates = {50'000, 100'000, 200'000, 400'000};
    }
    const VethPair pair;
    if (!pair.ok) {
        std::fprintf(stderr, "cannot make a veth pair (needs root)\n");
        return 1;
    }
    char error[PCAP_ERRBUF_SIZE];
    pcap_t* sender = pcap_open_live(kSendEnd, 128, 0, 100, error);
    if (!sender) {
        std::fprintf(stderr, "%s\n", error);
        return 1;
    }
    std::printf("%10s  %-13s %10s %10s %10s %10s\n", "rate/s", "capture", "sent", "stored", "dropped",
                "lost");
    for (const std::uint64_t rate : rates) {
        for (const CaptureMode mode : {CaptureMode::Analysis, CaptureMode::CaptureToFiles}) {
            std::uint64_t sent = 0;
            const Outcome outcome = CaptureWithDatabase(sender, mode, rate, seconds, sent);
            std::printf("%10llu  %-13s %10llu %10llu %10llu %10lld\n", static_cast<unsigned long long>(rate),
                        mode == CaptureMode::Analysis ? "analysis" : "capture-only",
                        static_cast<unsigned long long>(sent),
                        static_cast<unsigned long long>(outcome.stored),
                        static_cast<unsigned long long>(outcome.dropped),
                        static_cast<long long>(sent - outcome.stored - outcome.dropped));
        }
        std::uint64_t sent = 0;
        const std::uint64_t stored = CaptureWithDumpcap(sender, rate, seconds, sent);
        std::printf("%10llu  %-13s %10llu %10llu %10s %10lld\n", static_cast<unsigned long long>(rate),
                    "dumpcap", static_cast<unsigned long long>(sent), static_cast<unsigned long long>(stored),
                    "-", static_cast<long long>(sent - stored));
        std::fflush(stdout);
    }
    pcap_close(sender);
    return 0;
}
