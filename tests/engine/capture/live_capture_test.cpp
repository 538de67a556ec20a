#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/capture/filter/frame_filter.h"
#include "engine/capture/frame_database.h"
#include "engine/capture/pipeline/event_queue.h"
#include "engine/capture/sources/pcap_source.h"
#include "tests/support/engine/recording_host.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr char kLoopback[] = "lo";

void SendUdp(std::uint16_t port, const std::string& text) {
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::sendto(socket, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    ::close(socket);
}

// The UDP payload of a loopback frame: Ethernet, an IPv4 header without options, UDP.
std::string PayloadOf(const CFrame& frame) {
    const auto data = frame.GetData();
    return data.size() > 42 ? std::string(data.begin() + 42, data.end()) : std::string();
}

// The UDP payloads of the queued frames, taken out of the queue.
std::vector<std::string> TakePayloads(CEventQueue& queue) {
    std::vector<std::string> payloads;
    for (const auto& frame : queue.TakeAll()) {
        if (std::string payload = PayloadOf(*frame); !payload.empty()) {
            payloads.push_back(std::move(payload));
        }
    }
    return payloads;
}

// A loopback port of this process alone, bound so that no other program's traffic shares it and nothing
// answers the datagrams with port-unreachable messages.
class OwnPort {
public:
    OwnPort() : socket_(::socket(AF_INET, SOCK_DGRAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~OwnPort() { ::close(socket_); }
    OwnPort(const OwnPort&) = delete;
    OwnPort& operator=(const OwnPort&) = delete;

    std::uint16_t GetPort() const { return port_; }
    std::string Filter() const { return "udp dst port " + std::to_string(port_); }
    void Send(const std::string& prefix, int count) const {
        for (int n = 0; n < count; ++n) {
            SendUdp(port_, prefix + " " + std::to_string(n));
        }
    }
    // Sends them one by one, each once the one before has come in. A datagram that came in has passed
    // every capture on the way, so that it is in the capture's buffer or counted as dropped there.
    void SendThrough(const std::string& prefix, int count) const {
        const timeval wait{.tv_sec = 5, .tv_usec = 0};
        ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char buffer[256];
        for (int n = 0; n < count; ++n) {
            SendUdp(port_, prefix + " " + std::to_string(n));
            ASSERT_GT(::recv(socket_, buffer, sizeof buffer, 0), 0) << "datagram " << n << " did not come";
        }
    }
    // Full-size datagrams, several times what the kernel's buffer holds; gives the number sent.
    std::uint64_t Flood() const {
        constexpr int kDatagrams = 6 * CPcapAdapter::kKernelBufferBytes / 1400;
        const std::string payload(1400, 'k');
        const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port_);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::uint64_t sent = 0;
        for (int n = 0; n < kDatagrams; ++n) {
            sent +=
                ::sendto(socket, payload.data(), payload.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                         sizeof to) == static_cast<ssize_t>(payload.size());
        }
        ::close(socket);
        return sent;
    }

private:
    int socket_;
    std::uint16_t port_ = 0;
};

std::int64_t WallClockMicroseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

class LiveCapture : public testing::Test {
protected:
    void SetUp() override {
        source = std::make_unique<CPcapSource>(queue, kLoopback);
        if (!source->IsOpenedAtConstruction()) {
            GTEST_SKIP() << "cannot capture on the loopback adapter: " << source->GetErrorText();
        }
    }

    // Sends one datagram to each port and gives what the source queued.
    std::vector<std::string> Exchange(const std::string& text) {
        EXPECT_TRUE(source->Start());
        // The capture thread has to be reading before the packets go.
        std::this_thread::sleep_for(50ms);
        SendUdp(wanted.GetPort(), text + " wanted");
        SendUdp(other.GetPort(), text + " other");
        for (int i = 0; i < 200 && queue.GetCount() < 2; ++i) {
            std::this_thread::sleep_for(10ms);
        }
        std::this_thread::sleep_for(50ms);
        source->Stop();
        // A slow machine may still deliver a datagram of an earlier exchange, which any filter here
        // passes; only this exchange's own tell whether the filter in force worked.
        std::vector<std::string> payloads = TakePayloads(queue);
        std::erase_if(payloads, [&](const std::string& payload) { return !payload.starts_with(text + " "); });
        return payloads;
    }

    // Bound here, so that no other test's traffic on the loopback adapter passes a filter on them.
    const OwnPort wanted;
    const OwnPort other;
    CEventQueue queue;
    std::unique_ptr<CPcapSource> source;
};

TEST_F(LiveCapture, QueuesWhatTheFilterPassesAlsoAfterARestart) {
    const std::string both = "udp and (port " + std::to_string(wanted.GetPort()) + " or port " +
                             std::to_string(other.GetPort()) + ")";
    ASSERT_TRUE(source->SetFilter(both, false));
    EXPECT_THAT(Exchange("first"), ElementsAre("first wanted", "first other"));

    ASSERT_TRUE(source->SetFilter("udp port " + std::to_string(wanted.GetPort()), false));
    EXPECT_THAT(Exchange("second"), ElementsAre("second wanted"));
    // A check installs nothing and is not kept for the next open.
    EXPECT_TRUE(source->SetFilter("udp port " + std::to_string(other.GetPort()), true));
    EXPECT_THAT(Exchange("third"), ElementsAre("third wanted"));
}

// Whatever the adapter saw while no capture ran, after it was chosen or after a stop, is not part of the
// next capture.
TEST_F(LiveCapture, HoldsOnlyWhatArrivesFromStartOn) {
    const OwnPort port;
    ASSERT_TRUE(source->SetFilter(port.Filter(), false));
    for (const std::string run : {"first", "second"}) {
        SCOPED_TRACE(run);
        port.Send(run + " idle", 20);
        std::this_thread::sleep_for(100ms);
        const std::int64_t started = WallClockMicroseconds();
        ASSERT_TRUE(source->Start());
        std::this_thread::sleep_for(50ms);
        port.Send(run + " captured", 5);
        for (int i = 0; i < 200 && queue.GetCount() < 5; ++i) {
            std::this_thread::sleep_for(10ms);
        }
        std::this_thread::sleep_for(50ms);
        source->Stop();
        std::vector<std::string> payloads;
        for (const auto& frame : queue.TakeAll()) {
            EXPECT_GE(frame->GetTime().ToMicroseconds(), started);
            payloads.push_back(PayloadOf(*frame));
        }
        EXPECT_THAT(payloads, ElementsAre(run + " captured 0", run + " captured 1", run + " captured 2",
                                          run + " captured 3", run + " captured 4"));
        EXPECT_EQ(source->GetLostFrames(), 0u);
    }
}

// What the worker cannot take in time is thrown away, and the count lost is exactly what is missing.
TEST_F(LiveCapture, CountsAsLostEveryFrameAFullQueueCannotTake) {
    const OwnPort port;
    ASSERT_TRUE(source->SetFilter(port.Filter(), false));
    for (std::size_t n = 0; n < CFrameSource::kMaxWaitingLiveFrames; ++n) {
        queue.Insert(std::make_unique<CEthFrame>(), FrameTime{}, 0ms);
    }
    ASSERT_TRUE(source->Start());
    std::this_thread::sleep_for(50ms);
    port.Send("one too many", 1);
    port.Send("more", 9);
    for (int i = 0; i < 200 && source->GetLostFrames() < 9; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    std::this_thread::sleep_for(50ms);
    source->Stop();
    EXPECT_EQ(source->GetLostFrames(), 9u);
    const FrameBatch frames = queue.TakeAll();
    ASSERT_EQ(frames.size(), CFrameSource::kMaxWaitingLiveFrames + 1);
    EXPECT_EQ(PayloadOf(*frames.back()), "one too many 0");
}

// While it lives, the calling thread runs on its present core alone, and at first only when nothing else
// there wants to; a thread it starts meanwhile keeps both.
class OnIdleCore {
public:
    OnIdleCore() {
        sched_getaffinity(0, sizeof allowed_, &allowed_);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
        const sched_param none{};
        idle_ = sched_setscheduler(0, SCHED_IDLE, &none) == 0;
    }
    ~OnIdleCore() {
        BackToNormal();
        sched_setaffinity(0, sizeof allowed_, &allowed_);
    }
    OnIdleCore(const OnIdleCore&) = delete;
    OnIdleCore& operator=(const OnIdleCore&) = delete;

    bool IsInForce() const { return pinned_ && idle_; }
    // Normal scheduling again, still on the one core.
    void BackToNormal() {
        const sched_param none{};
        sched_setscheduler(0, SCHED_OTHER, &none);
    }

private:
    cpu_set_t allowed_;
    bool pinned_ = false;
    bool idle_ = false;
};

// A capture thread that runs only when the sender beside it on its core has nothing to do, as on a
// machine too busy to read its adapter, leaves the kernel's buffer to overflow. Closing the window after
// Stop stops the capture once more, which once wiped out the count of what the kernel could not keep.
TEST_F(LiveCapture, KeepsTheKernelsCountAcrossASecondStop) {
    const OwnPort port;
    ASSERT_TRUE(source->SetFilter(port.Filter(), false));
    std::uint64_t sent = 0;
    {
        OnIdleCore core;
        ASSERT_TRUE(core.IsInForce());
        const bool started = source->Start();
        core.BackToNormal();
        ASSERT_TRUE(started);
        sent = port.Flood();
    }
    source->Stop();
    const std::uint64_t lost = source->GetLostFrames();
    if (lost == 0) {
        // However the threads were placed, the scheduler let the capture keep up here.
        GTEST_SKIP() << "the capture kept every one of " << sent
                     << " datagrams, so no count was left to keep";
    }
    EXPECT_LE(queue.GetCount() + lost, sent);
    source->Stop();
    EXPECT_EQ(source->GetLostFrames(), lost);
}

TEST_F(LiveCapture, RefusesAFilterThatDoesNotCompileWithLibpcapsReason) {
    EXPECT_FALSE(source->SetFilter("udp prot 5060", true));
    EXPECT_THAT(source->GetErrorText(), HasSubstr("syntax error"));
    EXPECT_FALSE(CPcapSource::CompilesForEthernet("udp prot 5060"));
    EXPECT_TRUE(CPcapSource::CompilesForEthernet("udp port 5060"));
}

// A filter file with a line of 1600 ports once held up the start of a capture for a minute.
TEST(PcapSource, RefusesAFilterTooLongToCompileInTime) {
    std::string bpf = "udp port 1";
    for (int port = 2; bpf.size() <= CPcapBpfAdapter::kMaxBpfLength; ++port) {
        bpf += " or udp port " + std::to_string(port);
    }
    std::string reason;
    EXPECT_FALSE(CPcapSource::CompilesForEthernet(bpf, &reason));
    EXPECT_EQ(reason, "The filter is longer than 999 characters");
    bpf.resize(bpf.rfind(" or "));
    EXPECT_TRUE(CPcapSource::CompilesForEthernet(bpf));
}

TEST(PcapAdapter, AnIndexPastTheListIsAnInvalidDevice) {
    CPcapAdapter adapter;
    const std::size_t count = adapter.GetAdapterNames().size();
    EXPECT_FALSE(adapter.SelectAdapter(count));
    EXPECT_EQ(adapter.GetErrorText(), "Invalid device ID supplied");
}

TEST(PcapAdapter, TakesOnlyEthernetAdapters) {
    CPcapAdapter adapter;
    EXPECT_FALSE(adapter.Open("any"));
    EXPECT_FALSE(adapter.GetErrorText().empty());
    EXPECT_FALSE(adapter.Open("tamsor-no-such-adapter"));
}

// An adapter whose capture thread is held up at its first packet (or a later one) until the test lets it
// go, as a busy machine may hold it up, so that the kernel's buffer fills; it counts the packets it is
// given.
class HeldUpAdapter final : public CPcapBpfAdapter {
public:
    explicit HeldUpAdapter(std::uint64_t heldAt = 1) : heldAt_(heldAt) {}
    void LetGo() {
        {
            const std::lock_guard lock(mutex_);
            held_ = false;
        }
        released_.notify_all();
    }
    std::uint64_t GetReceived() const { return received_; }

private:
    void OnPacket(const pcap_pkthdr& /*header*/, const std::uint8_t* /*data*/) override {
        if (++received_ < heldAt_) {
            return;
        }
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this] { return !held_; });
    }

    const std::uint64_t heldAt_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = true;
    std::atomic<std::uint64_t> received_ = 0;
};

// Packets that the kernel threw away before any capture could see them, on all processors: the second
// column of each line of /proc/net/softnet_stat, in hexadecimal.
std::uint64_t LoopbackBacklogDrops() {
    std::ifstream in("/proc/net/softnet_stat");
    std::uint64_t drops = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::uint64_t processed = 0;
        std::uint64_t dropped = 0;
        fields >> std::hex >> processed >> dropped;
        drops += dropped;
    }
    return drops;
}

// What the kernel could not keep is counted once, loopback or not, so that what was kept and what is
// counted add up to what was sent, while capturing and after the stop.
TEST(PcapAdapter, CountsEveryPacketTheKernelCouldNotKeep) {
    HeldUpAdapter adapter;
    if (!adapter.Open(kLoopback)) {
        GTEST_SKIP() << "cannot capture on the loopback adapter: " << adapter.GetErrorText();
    }
    const OwnPort port;
    ASSERT_TRUE(adapter.SetFilter(port.Filter(), false));
    const std::uint64_t backlogDropsBefore = LoopbackBacklogDrops();
    ASSERT_TRUE(adapter.StartCapture());
    const std::uint64_t sent = port.Flood();
    adapter.LetGo();
    const auto accounted = [&] { return adapter.GetReceived() + adapter.GetKernelDrops(); };
    for (int i = 0; i < 1000 && accounted() < sent; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    if (LoopbackBacklogDrops() != backlogDropsBefore) {
        adapter.StopCapture();
        GTEST_SKIP() << "the kernel dropped loopback packets before any capture could see them";
    }
    EXPECT_GT(adapter.GetKernelDrops(), 0u);
    EXPECT_LT(adapter.GetKernelDrops(), sent);
    EXPECT_EQ(accounted(), sent) << "while capturing";
    adapter.StopCapture();
    EXPECT_EQ(accounted(), sent) << "after the stop";
}

// A stop leaves what the kernel kept for the capture thread, beyond the packet in its hands, unread in the
// buffer that the adapter's closing throws away; those are counted, so that read and unread add up to
// what was sent.
TEST(PcapAdapter, CountsThePacketsLeftUnreadAtTheStop) {
    HeldUpAdapter adapter;
    if (!adapter.Open(kLoopback)) {
        GTEST_SKIP() << "cannot capture on the loopback adapter: " << adapter.GetErrorText();
    }
    const OwnPort port;
    ASSERT_TRUE(adapter.SetFilter(port.Filter(), false));
    ASSERT_TRUE(adapter.StartCapture());
    port.SendThrough("waiting", 50);
    ASSERT_TRUE(adapter.RequestStop());
    adapter.LetGo();
    adapter.StopCapture();
    EXPECT_LE(adapter.GetReceived(), 1u);
    EXPECT_EQ(adapter.GetKernelDrops(), 0u);
    EXPECT_EQ(adapter.GetReceived() + adapter.GetUnreadAtStop(), 50u);
}

// Held up at its 256th packet, just after it read the kernel's count, the capture thread may take the
// rest of the flood within the quarter of a second before its next reading; then the line is quiet, and
// only a reading without a packet to prompt it brings the count up to date.
TEST(PcapAdapter, ReadsTheKernelsCountAgainOnceTheLineFallsQuiet) {
    HeldUpAdapter adapter(256);
    if (!adapter.Open(kLoopback)) {
        GTEST_SKIP() << "cannot capture on the loopback adapter: " << adapter.GetErrorText();
    }
    const OwnPort port;
    ASSERT_TRUE(adapter.SetFilter(port.Filter(), false));
    const std::uint64_t backlogDropsBefore = LoopbackBacklogDrops();
    ASSERT_TRUE(adapter.StartCapture());
    const std::uint64_t sent = port.Flood();
    adapter.LetGo();
    for (int i = 0; i < 300 && adapter.GetReceived() + adapter.GetKernelDrops() < sent; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    const std::uint64_t accounted = adapter.GetReceived() + adapter.GetKernelDrops();
    adapter.StopCapture();
    if (LoopbackBacklogDrops() != backlogDropsBefore || adapter.GetKernelDrops() == 0) {
        GTEST_SKIP() << "the kernel dropped loopback packets before any capture could see them, or none";
    }
    EXPECT_EQ(accounted, sent) << "within 3 s of the last packet, while capturing";
}

TEST(AdapterSources, OpensEachNamedAdapterOnceAndReportsThoseThatFail) {
    test::RecordingHost host;
    CFrameDatabase database;
    const std::string names[] = {kLoopback, "tamsor-no-such-adapter", kLoopback};
    database.OpenSources(names);
    const std::vector<std::string> messages = host.Take();
    if (database.GetSources().empty()) {
        GTEST_SKIP() << "cannot capture on the loopback adapter";
    }
    EXPECT_EQ(database.GetSources().size(), 1u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages[0],
                HasSubstr("Error Opening Adapter - System Device Name: 'tamsor-no-such-adapter'\nReason: "));
    EXPECT_FALSE(database.CheckBpfFilter("udp prot 5060"));
    database.CloseSources();
}

// Both kinds of capture, however they are started, go through the database's start. Each test captures
// the datagrams of a port of its own on the loopback adapter.
class LiveDatabaseCapture : public testing::TestWithParam<CaptureMode> {
protected:
    void SetUp() override {
        database_.GetCaptureToFileSettings().folder = folder_.Path();
        database_.SetCaptureMode(GetParam());
        const std::string names[] = {kLoopback};
        database_.OpenSources(names);
        if (database_.GetSources().empty()) {
            GTEST_SKIP() << "cannot capture on the loopback adapter";
        }
        CFrameFilter filter;
        filter.SetBpfText(port_.Filter());
        database_.SetCaptureFilter(filter, false);
    }

    void TearDown() override {
        if (!IsSkipped()) {
            database_.Shutdown();
        }
    }

    // The frames stored, or in capture-only mode written.
    std::uint64_t Kept() {
        return GetParam() == CaptureMode::Analysis
                   ? std::uint64_t{database_.GetStore().GetCount()}
                   : std::uint64_t{database_.GetCaptureToFileSettings().framesWritten.load()};
    }

    const test::TempFolder folder_;
    CFrameDatabase database_;
    const OwnPort port_;
};

TEST_P(LiveDatabaseCapture, KeepsNoneOfTheDatagramsSentBeforeStart) {
    port_.Send("before", 300);
    std::this_thread::sleep_for(200ms);
    database_.StartCapture();
    std::this_thread::sleep_for(50ms);
    port_.Send("after", 100);
    // However busy the machine, until all have come; then a while longer, in which one too many would come.
    for (int i = 0; i < 1000 && Kept() < 100; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(database_.IsIdle(10s));
    database_.StopCapture();

    EXPECT_EQ(Kept(), 100u);
    if (GetParam() == CaptureMode::Analysis) {
        for (std::uint32_t n = 0; n < database_.GetStore().GetCount(); ++n) {
            EXPECT_EQ(PayloadOf(database_.GetStore().GetAt(n)->GetFrame()), "after " + std::to_string(n));
        }
    }
}

// A stop right after the last datagram finds them waiting in the queue or the kernel's buffer; each of
// them is then kept or counted as lost, and never both.
TEST_P(LiveDatabaseCapture, KeepsOrCountsAsLostEveryDatagramSentBeforeTheStop) {
    database_.StartCapture();
    port_.SendThrough("sent", 200);
    database_.StopCapture();
    ASSERT_TRUE(database_.IsIdle(10s));
    const std::uint64_t kept = Kept();
    EXPECT_EQ(kept + database_.GetLostFrames(), 200u) << kept << " kept";
}

INSTANTIATE_TEST_SUITE_P(Modes, LiveDatabaseCapture,
                         testing::Values(CaptureMode::Analysis, CaptureMode::CaptureToFiles));

}  // namespace
}  // namespace tamsor
