// Whether memory stays flat over a long capture: generated SIP calls with their RTP streams go through
// a live source, the processing worker and the frame store with its disk cache, while this thread plays
// the interface: it fetches every new frame, as the views do, and opens calls with their stream
// statistics, as the call window does, both the newest and the oldest still kept. It samples the
// resident memory and the size of the cache folder, and says whether the memory grew after warm-up.
// Usage: soak [FRAMES [IN-MEMORY [TOTAL]]]   (defaults 10,000,000, 100,000 and 1,000,000)

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

#include "bench/open_call.h"
#include "engine/calls/flow/call_flow.h"
#include "engine/calls/flow/call_leg_counter.h"
#include "engine/calls/flow/call_stream.h"
#include "engine/calls/flow/frame_walk.h"
#include "engine/calls/media/rtp_stream_stats.h"
#include "engine/calls/media_settings.h"
#include "engine/capture/frame_database.h"
#include "engine/capture/pipeline/event_queue.h"
#include "engine/capture/sources/frame_source.h"
#include "engine/layers/port_map.h"
#include "engine/layers/protocol_extension_manager.h"
#include "tests/support/packets/rtp_packets.h"
#include "tests/support/packets/sip_messages.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::uint32_t kConcurrentCalls = 64;
constexpr std::uint32_t kPacketMicroseconds = 20'000;
constexpr std::uint32_t kSamplesPerPacket = 160;
// Talk times run from 2 to 8 seconds, so that calls begin and end all the time.
constexpr std::uint32_t kShortestTalk = 100;
constexpr std::uint32_t kTalkSpread = 300;
// A live capture thread that waits for room instead of dropping, so that every frame is stored.
constexpr std::size_t kQueueRoom = 15'000;
constexpr int kSamples = 40;
// The interface refreshes about this often, and opens a call on every few refreshes.
constexpr auto kRefreshInterval = 16ms;
constexpr int kRefreshesPerCall = 4;

std::uint64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0;
    std::uint64_t resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

std::uint64_t FolderBytes(const fs::path& folder) {
    std::uint64_t bytes = 0;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        bytes += entry->is_regular_file(error) ? entry->file_size(error) : 0;
    }
    return bytes;
}

// One call after another in each of a fixed number of slots: INVITE to 200 OK and ACK, voice both ways
// every 20 ms, then BYE and its answer. Each call has its own Call-ID and addresses; the media ports
// belong to the slot, as a gateway reuses them.
class CallGenerator {
public:
    CallGenerator() : slots_(kConcurrentCalls) {
        for (std::uint32_t slot = 0; slot < kConcurrentCalls; ++slot) {
            Begin(slot, slot * 3);  // staggered
        }
    }

    // The frames of the next 20 ms.
    void NextTick(std::vector<test::Packet>& frames, FrameTime& time) {
        time = {kFirstSecond + tick_ / 50, tick_ % 50 * kPacketMicroseconds};
        for (std::uint32_t slot = 0; slot < kConcurrentCalls; ++slot) {
            Step(slot, frames);
        }
        ++tick_;
    }

    std::uint64_t GetCallsBegun() const { return callsBegun_; }

private:
    static constexpr std::uint32_t kFirstSecond = 1'700'000'000;

    struct Slot {
        std::uint32_t call = 0;
        std::uint32_t tick = 0;  // of the call
        std::uint32_t talk = 0;  // packets each way
        test::RtpHeader out;
        test::RtpHeader back;
    };

    static test::Host Phone(int network, std::uint32_t call) {
        const std::uint32_t n = call % 60'000;
        return {"10." + std::to_string(network) + "." + std::to_string(n / 250) + "." +
                    std::to_string(n % 250 + 1),
                5060};
    }
    static test::Host Media(const test::Host& phone, std::uint32_t slot, std::uint16_t base) {
        return phone.WithPort(static_cast<std::uint16_t>(base + slot * 2));
    }
    static test::SipDialog Dialog(std::uint32_t call) {
        const std::string number = std::to_string(100000 + call);
        return {"soak-" + number + "@example.com", "sip:1" + number + "@example.com",
                "sip:2" + number + "@example.com"};
    }

    void Begin(std::uint32_t slot, std::uint32_t delay) {
        Slot& s = slots_[slot];
        s.call = nextCall_++;
        s.tick = 0u - delay;
        s.talk = kShortestTalk + static_cast<std::uint32_t>(random_() % kTalkSpread);
        s.out = {0, static_cast<std::uint16_t>(random_()), static_cast<std::uint32_t>(random_()),
                 static_cast<std::uint32_t>(random_())};
        s.back = {0, static_cast<std::uint16_t>(random_()), static_cast<std::uint32_t>(random_()),
                  static_cast<std::uint32_t>(random_())};
        ++callsBegun_;
    }

    void Step(std::uint32_t slot, std::vector<test::Packet>& frames) {
        Slot& s = slots_[slot];
        const std::uint32_t tick = s.tick++;
        if (static_cast<std::int32_t>(tick) < 0) {
            return;
        }
        const test::Host caller = Phone(1, s.call);
        const test::Host callee = Phone(2, s.call);
        const test::Host callerMedia = Media(caller, slot, 20000);
        const test::Host calleeMedia = Media(callee, slot, 40000);
        constexpr std::uint32_t kTalkStart = 12;
        if (tick == 0) {
            frames.push_back(test::UdpFrame(caller, callee,
                                            Dialog(s.call).Request("INVITE", test::AudioSdp(callerMedia))));
            frames.push_back(test::UdpFrame(callee, caller, Dialog(s.call).Response("100 Trying")));
        } else if (tick == 3) {
            frames.push_back(test::UdpFrame(callee, caller, Dialog(s.call).Response("180 Ringing")));
        } else if (tick == 10) {
            frames.push_back(test::UdpFrame(
                callee, caller, Dialog(s.call).Response("200 OK", "INVITE", test::AudioSdp(calleeMedia))));
        } else if (tick == 11) {
            frames.push_back(test::UdpFrame(caller, callee, Dialog(s.call).Request("ACK")));
        } else if (tick < kTalkStart + s.talk) {
            frames.push_back(test::UdpFrame(callerMedia, calleeMedia, Voice(s.out)));
            frames.push_back(test::UdpFrame(calleeMedia, callerMedia, Voice(s.back)));
        } else if (tick == kTalkStart + s.talk) {
            frames.push_back(test::UdpFrame(caller, callee, Dialog(s.call).Request("BYE")));
        } else {
            frames.push_back(test::UdpFrame(callee, caller, Dialog(s.call).Response("200 OK", "BYE")));
            Begin(slot, static_cast<std::uint32_t>(random_() % 20));
        }
    }

    test::Packet Voice(test::RtpHeader& header) {
        voice_.resize(kSamplesPerPacket);
        for (std::uint8_t& sample : voice_) {
            sample = static_cast<std::uint8_t>(random_() | 0x40);
        }
        test::Packet packet = test::RtpPacket(header, voice_);
        ++header.sequenceNumber;
        header.timestamp += kSamplesPerPacket;
        return packet;
    }

    std::vector<Slot> slots_;
    std::uint32_t nextCall_ = 0;
    std::uint32_t tick_ = 0;
    std::uint64_t callsBegun_ = 0;
    std::minstd_rand random_;
    std::vector<std::uint8_t> voice_;
};

// A capture thread over the generator, on the path that a network adapter's frames take.
class CGeneratedSource final : public CFrameSource {
public:
    CGeneratedSource(CEventQueue& queue, std::uint64_t frames)
        : CFrameSource(queue, "generated"), frames_(frames) {}
    ~CGeneratedSource() override { Stop(); }

    bool Start() override {
        thread_ = std::jthread([this](std::stop_token stop) { Capture(stop); });
        return true;
    }
    void Stop() override {
        if (thread_.joinable()) {
            thread_.request_stop();
            thread_.join();
        }
    }

    std::uint64_t GetDelivered() const { return delivered_; }
    bool IsDone() const { return done_; }
    std::uint64_t GetCallsBegun() const { return callsBegun_; }

private:
    void Capture(const std::stop_token& stop) {
        CallGenerator generator;
        std::vector<test::Packet> frames;
        FrameTime time;
        while (!stop.stop_requested() && delivered_ < frames_) {
            frames.clear();
            generator.NextTick(frames, time);
            for (const test::Packet& bytes : frames) {
                if (delivered_ == frames_) {
                    break;
                }
                while (!GetQueue().WaitForRoom(kQueueRoom, 100ms) && !stop.stop_requested()) {
                }
                DeliverLiveFrame(std::make_unique<CEthFrame>(bytes, time));
                time.microseconds += 1;  // frames of one tick keep their order
                ++delivered_;
            }
            callsBegun_ = generator.GetCallsBegun();
        }
        done_ = true;
    }

    std::uint64_t frames_;
    std::atomic<std::uint64_t> delivered_ = 0;
    std::atomic<std::uint64_t> callsBegun_ = 0;
    std::atomic<bool> done_ = false;
    std::jthread thread_;
};

// The first call start in the range, searching from its front or its back.
FrameNumber FindCallStart(FrameRange range, bool fromBack) {
    FrameWalk walk(range, FrameSelection{LayerTypeId::Sip});
    while (const std::optional<StoredFrame> frame = fromBack ? walk.Previous() : walk.Next()) {
        if (frame->layer->StartsCall()) {
            return frame->number;
        }
    }
    return kNoFrame;
}

struct Sample {
    std::uint64_t frames;
    double seconds;
    std::uint64_t resident;
    std::uint64_t cache;
    std::uint32_t kept;
    std::uint64_t callsOpened;
};

struct Reader {
    FrameNumber mark = 0;
    std::uint64_t framesRead = 0;
    std::uint64_t nodesSeen = 0;
    std::uint64_t callsOpened = 0;
    std::uint64_t callsFromDisk = 0;
    std::uint64_t packetsMeasured = 0;
    double callSeconds = 0;
    double diskCallSeconds = 0;
    // What the processing worker stored while calls from the disk cache were being opened.
    std::uint64_t framesStoredDuringDiskCalls = 0;
    int refreshes = 0;

    void Refresh(const CFrameDatabase& database) {
        const FrameRange fresh = database.GetNewFrameRange(mark);
        for (FrameNumber number = fresh.first; number != fresh.end; ++number) {
            if (const LayerHandle layer = database.GetStore().GetFrame(number)) {
                layer->Visit([&](const CDecodeNode&) {
                    ++nodesSeen;
                    return VisitResult::Continue;
                });
                ++framesRead;
            }
        }
        if (++refreshes % kRefreshesPerCall != 0) {
            return;
        }
        // Alternately a call just begun, in memory, and one of the oldest kept, on disk.
        const FrameRange kept = database.GetStore().GetKeptRange();
        const bool oldest = refreshes / kRefreshesPerCall % 2 == 0;
        const std::uint32_t span = std::min<std::uint32_t>(kept.Size(), 20'000);
        const FrameRange part =
            oldest ? FrameRange{kept.first, kept.first + span} : FrameRange{kept.end - span, kept.end};
        const FrameNumber start = FindCallStart(part, !oldest);
        if (start != kNoFrame) {
            const FrameNumber storedBefore = database.GetStore().GetKeptRange().end;
            const Clock::time_point opened = Clock::now();
            packetsMeasured += bench::OpenCall(start);
            const double took = std::chrono::duration<double>(Clock::now() - opened).count();
            callSeconds += took;
            ++callsOpened;
            if (oldest) {
                ++callsFromDisk;
                diskCallSeconds += took;
                framesStoredDuringDiskCalls += database.GetStore().GetKeptRange().end - storedBefore;
            }
        }
    }
};

double Mb(std::uint64_t bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

int Run(std::uint64_t frames, std::uint32_t inMemory, std::uint32_t total) {
    CFrameDatabase& database = CFrameDatabase::Instance();
    database.CreateStore(total, inMemory, CPagedArray::kDefaultElementsPerPage);
    auto owned = std::make_unique<CGeneratedSource>(database.GetQueue(), frames);
    CGeneratedSource& source = *owned;
    database.AddSource(std::move(owned));

    std::printf("soak: %llu frames, %u in memory, %u in all; %u calls at a time\n",
                static_cast<unsigned long long>(frames), inMemory, total, kConcurrentCalls);
    std::printf("%12s %8s %10s %10s %9s %8s\n", "frames", "seconds", "RSS MB", "cache MB", "kept", "calls");
    const Clock::time_point start = Clock::now();
    Reader reader;
    std::vector<Sample> samples;
    auto takeSample = [&] {
        const FrameRange kept = database.GetStore().GetKeptRange();
        samples.push_back({kept.end, std::chrono::duration<double>(Clock::now() - start).count(),
                           ResidentBytes(), FolderBytes(database.GetStore().GetCacheFolder()), kept.Size(),
                           reader.callsOpened});
        const Sample& s = samples.back();
        std::printf("%12llu %8.1f %10.1f %10.1f %9u %8llu\n", static_cast<unsigned long long>(s.frames),
                    s.seconds, Mb(s.resident), Mb(s.cache), s.kept,
                    static_cast<unsigned long long>(s.callsOpened));
        std::fflush(stdout);
    };

    database.StartCapture();
    const std::uint64_t sampleEvery = std::max<std::uint64_t>(frames / kSamples, 1);
    std::uint64_t nextSample = sampleEvery;
    while (!(source.IsDone() && database.IsIdle())) {
        std::this_thread::sleep_for(kRefreshInterval);
        reader.Refresh(database);
        if (database.GetStore().GetKeptRange().end >= nextSample) {
            takeSample();
            nextSample += sampleEvery;
        }
    }
    reader.Refresh(database);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    takeSample();
    database.StopCapture();

    const FrameRange kept = database.GetStore().GetKeptRange();
    std::printf("\nstored %u frames in %.1f s: %.0f frames/s; %u kept\n", kept.end, seconds,
                kept.end / seconds, kept.Size());
    std::printf(
        "interface: %llu frames read, %llu calls begun, %llu opened (%llu from the disk cache), "
        "%llu RTP packets measured, %.1f ms a call\n",
        static_cast<unsigned long long>(reader.framesRead),
        static_cast<unsigned long long>(source.GetCallsBegun()),
        static_cast<unsigned long long>(reader.callsOpened),
        static_cast<unsigned long long>(reader.callsFromDisk),
        static_cast<unsigned long long>(reader.packetsMeasured),
        reader.callsOpened ? reader.callSeconds * 1e3 / reader.callsOpened : 0.0);
    const double otherSeconds = seconds - reader.diskCallSeconds;
    std::printf(
        "calls from the disk cache: %.1f ms each; the worker stored %.0f frames/s while they were opened, "
        "%.0f frames/s the rest of the time (ratio %.2f)\n",
        reader.callsFromDisk ? reader.diskCallSeconds * 1e3 / reader.callsFromDisk : 0.0,
        reader.diskCallSeconds > 0 ? reader.framesStoredDuringDiskCalls / reader.diskCallSeconds : 0.0,
        otherSeconds > 0 ? (kept.end - reader.framesStoredDuringDiskCalls) / otherSeconds : 0.0,
        reader.diskCallSeconds > 0 && otherSeconds > 0
            ? (reader.framesStoredDuringDiskCalls / reader.diskCallSeconds) /
                  ((kept.end - reader.framesStoredDuringDiskCalls) / otherSeconds)
            : 0.0);

    // Warm-up lasts until the store is full and its window of page files has slid a few times.
    std::vector<Sample> settled;
    std::copy_if(samples.begin(), samples.end(), std::back_inserter(settled),
                 [&](const Sample& s) { return s.frames >= 2ull * total; });
    int verdict = 0;
    if (settled.size() < 8) {
        std::printf("too few samples after warm-up for a verdict\n");
    } else {
        const std::size_t quarter = settled.size() / 4;
        auto maxOf = [](auto first, auto last, auto field) {
            std::uint64_t most = 0;
            for (auto s = first; s != last; ++s) {
                most = std::max<std::uint64_t>(most, (*s).*field);
            }
            return most;
        };
        const std::uint64_t firstRss = maxOf(settled.begin(), settled.begin() + quarter, &Sample::resident);
        const std::uint64_t lastRss = maxOf(settled.end() - quarter, settled.end(), &Sample::resident);
        const std::uint64_t firstCache = maxOf(settled.begin(), settled.begin() + quarter, &Sample::cache);
        const std::uint64_t lastCache = maxOf(settled.end() - quarter, settled.end(), &Sample::cache);
        // Allocators keep a little slack; growth with the frames would be far more.
        const bool flat = lastRss <= firstRss + firstRss / 20 + (8u << 20);
        const bool cacheBounded = lastCache <= firstCache + firstCache / 20 + (8u << 20);
        std::printf("RSS after warm-up: first-quarter max %.1f MB, last-quarter max %.1f MB (%+.1f%%): %s\n",
                    Mb(firstRss), Mb(lastRss), 100.0 * (static_cast<double>(lastRss) / firstRss - 1),
                    flat ? "flat" : "GROWS");
        std::printf("cache folder: first-quarter max %.1f MB, last-quarter max %.1f MB: %s\n", Mb(firstCache),
                    Mb(lastCache), cacheBounded ? "bounded" : "GROWS");
        verdict = flat && cacheBounded ? 0 : 1;
    }
    database.Shutdown();
    return verdict;
}

}  // namespace
}  // namespace tamsor

int main(int argc, char** argv) {
    const std::uint64_t frames = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10'000'000;
    const auto inMemory = static_cast<std::uint32_t>(argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 100'000);
    const auto total = static_cast<std::uint32_t>(argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 1'000'000);
    tamsor::CProtocolExtensionManager::Instance().CollectProtocols();
    tamsor::CPortMap::RegisterExtensionPorts();
    return tamsor::Run(frames, inMemory, total);
}
