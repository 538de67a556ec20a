// How fast live capture keeps up: four senders put evenly paced 100-byte UDP datagrams on the loopback
// adapter, which the analysis capture and the capture-only series each capture with dumpcap running
// alongside on the same traffic. Prints, for each rate, the frames sent, kept and reported lost by each
// (by the kernel and by the program itself), run by run and then the run of the median count kept.
// Needs root (or the capture capabilities) and dumpcap and capinfos. Traffic stays on loopback and stops
// after the given seconds.
//
// With --cores N the capture runs as on a machine of N cores whose traffic comes from elsewhere: every
// thread of the capture is confined to N of the cores this program may use, and the senders and dumpcap
// to the others. That is where the capture falls behind, and where what it kept and what it reports lost
// must still add up to what was sent.
//
// With --send PORT the program only sends, to 127.0.0.1:PORT, with dumpcap alongside, and prints what
// was sent and what dumpcap kept: the traffic for a capture by the analyzer itself.
//
// --bytes B sends datagrams of B bytes (1 to 1472, 100 by default) instead.
//
// Usage: live_capture_bench [--cores N] [--bytes B] [SECONDS [TRIALS [RATE...]]]
//        live_capture_bench [--cores N] [--bytes B] --send PORT [SECONDS [RATE]]

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
std::size_t datagramBytes = 100;

// The cores of the capture and those of the senders and dumpcap. Both are all cores unless --cores
// divides them.
struct Cores {
    cpu_set_t all;
    cpu_set_t capture;
    cpu_set_t others;
};

Cores cores;

Cores DivideCores(int captureCount) {
    Cores divided{};
    sched_getaffinity(0, sizeof divided.all, &divided.all);
    divided.capture = divided.all;
    divided.others = divided.all;
    if (captureCount <= 0) {
        return divided;
    }
    CPU_ZERO(&divided.capture);
    CPU_ZERO(&divided.others);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &divided.all)) {
            CPU_SET(cpu, taken++ < captureCount ? &divided.capture : &divided.others);
        }
    }
    if (CPU_COUNT(&divided.others) == 0) {
        std::fprintf(stderr, "--cores %d leaves no core for the senders\n", captureCount);
        std::exit(2);
    }
    return divided;
}

// For the calling thread and every thread or process it starts from now on.
void ConfineTo(const cpu_set_t& set) {
    sched_setaffinity(0, sizeof set, &set);
}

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
    // Port 0 takes a free one.
    explicit Sink(std::uint16_t port = 0) : socket_(::socket(AF_INET, SOCK_DGRAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        socklen_t length = sizeof address;
        if (::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            std::fprintf(stderr, "cannot bind 127.0.0.1:%u: %s\n", port, std::strerror(errno));
            std::exit(1);
        }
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
                ConfineTo(cores.others);
                const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
                const std::string payload(datagramBytes, static_cast<char>('a' + n));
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
        // Not on the capture's cores: dumpcap tells what passed the adapter.
        ConfineTo(cores.others);
        pid_ = Spawn({"dumpcap", "-q", "-i", kLoopback, "-f", filter, "-w", file_.string()});
        // dumpcap says nothing on stdout when it is ready; its file appears once it captures.
        for (int wait = 0; wait < 100 && !fs::exists(file_); ++wait) {
            std::this_thread::sleep_for(50ms);
        }
        std::this_thread::sleep_for(500ms);
        ConfineTo(cores.capture);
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
    std::uint64_t lost = 0;  // as the user is shown it
    std::uint64_t kernel = 0;
    std::uint64_t own = 0;  // dropped by the program's own bound on waiting frames
    std::uint64_t dumpcap = 0;
};

Trial CaptureAlongsideDumpcap(CaptureMode mode, std::uint64_t rate, int seconds) {
    const Sink sink;
    const fs::path folder = fs::temp_directory_path() / ("tsq-live-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    Trial trial;
    // The database's threads, and the capture threads it starts, take the capture's cores from this one.
    ConfineTo(cores.capture);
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
        trial.lost = database.GetLostFrames();
        std::uint64_t lost = 0;
        for (const auto& source : database.GetSources()) {
            lost += source->GetLostFrames();
            trial.own += source->GetDroppedFrames();
        }
        trial.kernel = lost - trial.own;
        trial.kept = mode == CaptureMode::Analysis ? database.GetStore().GetCount()
                                                   : database.GetCaptureToFileSettings().framesWritten.load();
        database.Shutdown();
    }
    ConfineTo(cores.all);
    fs::remove_all(folder);
    return trial;
}

long long Difference(std::uint64_t a, std::uint64_t b) {
    return static_cast<long long>(a) - static_cast<long long>(b);
}

// "unseen": sent, but neither kept nor reported lost. "vs dumpcap": what dumpcap kept beyond what the
// capture kept and reported lost together.
void PrintHeader() {
    std::printf("%9s %-12s %6s %9s %9s %9s %9s %9s %9s %9s %10s\n", "rate/s", "capture", "run", "sent",
                "dumpcap", "kept", "lost", "kernel", "own", "unseen", "vs dumpcap");
}

void PrintRow(std::uint64_t rate, const char* capture, const char* run, const Trial& trial) {
    const auto n = [](std::uint64_t value) { return static_cast<unsigned long long>(value); };
    std::printf("%9llu %-12s %6s %9llu %9llu %9llu %9llu %9llu %9llu %9lld %10lld\n", n(rate), capture, run,
                n(trial.sent), n(trial.dumpcap), n(trial.kept), n(trial.lost), n(trial.kernel), n(trial.own),
                Difference(trial.sent, trial.kept + trial.lost),
                Difference(trial.dumpcap, trial.kept + trial.lost));
}

// Traffic for a capture made by another program, such as the analyzer itself.
int SendOnly(std::uint16_t port, int seconds, std::uint64_t rate) {
    const Sink sink(port);
    Dumpcap dumpcap(sink.Filter());
    ConfineTo(cores.all);
    const std::uint64_t sent = Send(sink, rate, seconds);
    std::this_thread::sleep_for(500ms);
    const std::uint64_t kept = dumpcap.Stop();
    std::printf("sent %llu to 127.0.0.1:%u, dumpcap kept %llu\n", static_cast<unsigned long long>(sent), port,
                static_cast<unsigned long long>(kept));
    return 0;
}

}  // namespace
}  // namespace tamsor

int main(int argc, char** argv) {
    using namespace tamsor;
    std::vector<std::string> words(argv + 1, argv + argc);
    int captureCores = 0;
    int sendPort = -1;
    while (words.size() >= 2 && (words[0] == "--cores" || words[0] == "--send" || words[0] == "--bytes")) {
        const int value = std::atoi(words[1].c_str());
        if (words[0] == "--bytes") {
            // What fits one Ethernet frame unfragmented, as on a real adapter.
            datagramBytes = static_cast<std::size_t>(std::clamp(value, 1, 1472));
        } else {
            (words[0] == "--cores" ? captureCores : sendPort) = value;
        }
        words.erase(words.begin(), words.begin() + 2);
    }
    cores = DivideCores(captureCores);
    const auto number = [&](std::size_t at, std::uint64_t fallback) {
        return at < words.size() ? std::strtoull(words[at].c_str(), nullptr, 10) : fallback;
    };
    const int seconds = static_cast<int>(std::max<std::uint64_t>(number(0, 3), 1));
    if (sendPort != -1) {
        if (sendPort <= 0 || sendPort > 65535) {
            std::fprintf(stderr, "--send needs a port from 1 to 65535\n");
            return 2;
        }
        return SendOnly(static_cast<std::uint16_t>(sendPort), seconds, number(1, 200'000));
    }
    const int trials = static_cast<int>(std::max<std::uint64_t>(number(1, 3), 1));
    std::vector<std::uint64_t> rates;
    for (std::size_t i = 2; i < words.size(); ++i) {
        rates.push_back(number(i, 0));
    }
    if (rates.empty()) {
        rates = {200'000};
    }
    std::printf("%zu-byte datagrams", datagramBytes);
    if (captureCores > 0) {
        std::printf("; capture on %d core(s), senders and dumpcap on %d", CPU_COUNT(&cores.capture),
                    CPU_COUNT(&cores.others));
    }
    std::printf("\n");
    PrintHeader();
    for (const std::uint64_t rate : rates) {
        for (const CaptureMode mode : {CaptureMode::CaptureToFiles, CaptureMode::Analysis}) {
            const char* name = mode == CaptureMode::Analysis ? "analysis" : "capture-only";
            std::vector<Trial> runs;
            for (int run = 1; run <= trials; ++run) {
                runs.push_back(CaptureAlongsideDumpcap(mode, rate, seconds));
                PrintRow(rate, name, std::to_string(run).c_str(), runs.back());
                std::fflush(stdout);
            }
            // The run of the median count kept, whole, so that its figures add up as they did.
            std::vector<Trial> byKept = runs;
            std::sort(byKept.begin(), byKept.end(),
                      [](const Trial& a, const Trial& b) { return a.kept < b.kept; });
            const Trial& middle = byKept[byKept.size() / 2];
            PrintRow(rate, name, "median", middle);
        }
    }
    return 0;
}
