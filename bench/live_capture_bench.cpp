// How fast live capture keeps up: four senders put evenly paced 100-byte UDP datagrams on the loopback
// adapter, which the analysis capture and the capture-only series each capture with dumpcap running
// alongside on the same traffic. Prints, for each rate, the frames sent, kept and reported lost by each,
// run by run and as medians. Needs root (or the capture capabilities) and dumpcap and capinfos.
// Traffic stays on loopback and stops after the given seconds.
// Usage: live_capture_bench [SECONDS [TRIALS [RATE...]]]

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/capture/filter/frame_filter.h"
#include "engine/capture/frame_database.h"

extern char** environ;

namespace tamsor {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr char kLoopback[] = "lo";
constexpr int kSenders = 4;
constexpr std::size_t kDatagramBytes = 100;

// The output goes to the named file when there is one.
pid_t Spawn(const std::vector<std::string>& words, const fs::path& output = {}) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!output.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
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

// A loopback port bound for the run, so that the datagrams meet no port-unreachable answer and no other
// program's traffic passes the filter. Nothing reads it: what overflows its buffer has been captured.
class Sink {
public:
    Sink() : socket_(::socket(AF_INET, SOCK_DGRAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        address_ = address;
    }
    ~Sink() { ::close(socket_); }
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;

    std::string Filter() const { return "udp dst port " + std::to_string(ntohs(address_.sin_port)); }
    const sockaddr_in& Address() const { return address_; }

private:
    int socket_;
    sockaddr_in address_{};
};

// Each sender paces its share evenly over the time; gives the number sent in all.
std::uint64_t Send(const Sink& sink, std::uint64_t rate, int seconds) {
    const std::uint64_t share = rate / kSenders * static_cast<std::uint64_t>(seconds);
    const double perSecond = static_cast<double>(rate) / kSenders;
    std::vector<std::uint64_t> sent(kSenders, 0);
    {
        std::vector<std::jthread> senders;
        for (int n = 0; n < kSenders; ++n) {
            senders.emplace_back([&, n] {
                const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
                const std::string payload(kDatagramBytes, static_cast<char>('a' + n));
                const Clock::time_point start = Clock::now();
                std::uint64_t count = 0;
                while (count < share) {
                    const auto due = std::min<std::uint64_t>(
                        static_cast<std::uint64_t>(
                            std::chrono::duration<double>(Clock::now() - start).count() * perSecond),
                        share);
                    for (; count < due; ++count) {
                        while (::sendto(socket, payload.data(), payload.size(), 0,
                                        reinterpret_cast<const sockaddr*>(&sink.Address()),
                                        sizeof sink.Address()) < 0) {
                        }
                    }
                }
                ::close(socket);
                sent[n] = count;
            });
        }
    }
    std::uint64_t total = 0;
    for (const std::uint64_t count : sent) {
        total += count;
    }
    return total;
}

// dumpcap on the same traffic, started before the capture under test and stopped after it.
class Dumpcap {
public:
    explicit Dumpcap(const std::string& filter)
        : file_(fs::temp_directory_path() / ("tsq-live-bench-" + std::to_string(::getpid()) + ".pcapng")) {
        fs::remove(file_);
        pid_ = Spawn({"dumpcap", "-q", "-i", kLoopback, "-f", filter, "-w", file_.string()});
        // dumpcap says nothing on stdout when it is ready; its file appears once it captures.
        for (int wait = 0; wait < 100 && !fs::exists(file_); ++wait) {
            std::this_thread::sleep_for(50ms);
        }
        std::this_thread::sleep_for(500ms);
    }
    ~Dumpcap() { fs::remove(file_); }
    Dumpcap(const Dumpcap&) = delete;
    Dumpcap& operator=(const Dumpcap&) = delete;

    // Stops dumpcap and counts its frames with capinfos.
    std::uint64_t Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGINT);
            waitpid(pid_, nullptr, 0);
        }
        const fs::path count = file_.string() + ".count";
        std::uint64_t frames = 0;
        // capinfos -c -M -T prints the name and the count.
        if (Run({"capinfos", "-c", "-M", "-T", "-r", file_.string()}, count) == 0) {
            if (FILE* in = std::fopen(count.c_str(), "r")) {
                char name[512];
                unsigned long long n = 0;
                if (std::fscanf(in, "%511s %llu", name, &n) == 2) {
                    frames = n;
                }
                std::fclose(in);
            }
        }
        fs::remove(count);
        return frames;
    }

private:
    fs::path file_;
    pid_t pid_ = -1;
};

struct Trial {
    std::uint64_t sent = 0;
    std::uint64_t kept = 0;
    std::uint64_t lost = 0;
    std::uint64_t dumpcap = 0;
};

Trial CaptureAlongsideDumpcap(CaptureMode mode, std::uint64_t rate, int seconds) {
    const Sink sink;
    const fs::path folder = fs::temp_directory_path() / ("tsq-live-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    Trial trial;
    {
        CFrameDatabase database;
        database.GetCaptureToFileSettings().folder = folder;
        database.GetCaptureToFileSettings().fileLimit = 100'000'000;
        database.SetCaptureMode(mode);
        const std::string names[] = {kLoopback};
        database.OpenSources(names);
        if (database.GetSources().empty()) {
            std::fprintf(stderr, "cannot capture on %s\n", kLoopback);
            std::exit(1);
        }
        CFrameFilter filter;
        filter.SetBpfText(sink.Filter());
        database.SetCaptureFilter(filter, false);
        Dumpcap dumpcap(sink.Filter());
        database.StartCapture();
        std::this_thread::sleep_for(200ms);
        trial.sent = Send(sink, rate, seconds);
        std::this_thread::sleep_for(500ms);
        database.IsIdle(60s);
        database.StopCapture();
        trial.dumpcap = dumpcap.Stop();
        for (const auto& source : database.GetSources()) {
            trial.lost += source->GetLostFrames();
        }
        trial.kept = mode == CaptureMode::Analysis ? database.GetStore().GetCount()
                                                   : database.GetCaptureToFileSettings().framesWritten.load();
        database.Shutdown();
    }
    fs::remove_all(folder);
    return trial;
}

std::uint64_t Median(std::vector<std::uint64_t> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void PrintRow(std::uint64_t rate, const char* capture, const char* run, const Trial& trial) {
    std::printf("%9llu  %-13s %6s %9llu %9llu %9llu %9llu %9lld\n", static_cast<unsigned long long>(rate),
                capture, run, static_cast<unsigned long long>(trial.sent),
                static_cast<unsigned long long>(trial.dumpcap), static_cast<unsigned long long>(trial.kept),
                static_cast<unsigned long long>(trial.lost),
                static_cast<long long>(trial.sent) - static_cast<long long>(trial.kept + trial.lost));
}

}  // namespace
}  // namespace tamsor

int main(int argc, char** argv) {
    using namespace tamsor;
    const int seconds = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 3;
    const int trials = argc > 2 ? std::max(std::atoi(argv[2]), 1) : 3;
    std::vector<std::uint64_t> rates;
    for (int i = 3; i < argc; ++i) {
        rates.push_back(std::strtoull(argv[i], nullptr, 10));
    }
    if (rates.empty()) {
        rates = {200'000};
    }
    // "unseen": sent, but neither kept nor reported lost.
    std::printf("%9s  %-13s %6s %9s %9s %9s %9s %9s\n", "rate/s", "capture", "run", "sent", "dumpcap", "kept",
                "lost", "unseen");
    for (const std::uint64_t rate : rates) {
        for (const CaptureMode mode : {CaptureMode::CaptureToFiles, CaptureMode::Analysis}) {
            const char* name = mode == CaptureMode::Analysis ? "analysis" : "capture-only";
            std::vector<Trial> runs;
            for (int run = 1; run <= trials; ++run) {
                runs.push_back(CaptureAlongsideDumpcap(mode, rate, seconds));
                PrintRow(rate, name, std::to_string(run).c_str(), runs.back());
                std::fflush(stdout);
            }
            const auto median = [&](std::uint64_t Trial::*field) {
                std::vector<std::uint64_t> values;
                for (const Trial& trial : runs) {
                    values.push_back(trial.*field);
                }
                return Median(values);
            };
            PrintRow(
                rate, name, "median",
                {median(&Trial::sent), median(&Trial::kept), median(&Trial::lost), median(&Trial::dumpcap)});
        }
    }
    return 0;
}
