// Decode threads parse frames before the processing worker has seen the frames ahead of them. Whatever an
// earlier frame decides (announced ports, fragments, streams) must still decide it, so a load gives the
// frames that the worker alone gives, and those are held against tshark by the other tests.

#include <gmock/gmock.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <span>
#include <thread>

#include "engine/base/traffic_statistics.h"
#include "engine/capture/frame_database.h"
#include "engine/capture/pipeline/decode_pool.h"
#include "engine/layers/decoding/decode_engine.h"
#include "tests/support/engine/recording_host.h"
#include "tests/support/packets/network_packets.h"
#include "tests/support/packets/pcap_writer.h"
#include "tests/support/packets/rtp_packets.h"
#include "tests/support/packets/sip_messages.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

constexpr unsigned kDecodeThreads = 4;
// A batch of no more than a run the worker decodes alone.
constexpr std::size_t kMedia = 40;
const test::Host kAlice("10.0.0.1", 5060);
const test::Host kBob("10.0.0.2", 5060);
const test::Host kFaxPort("10.1.1.1", 40000);
const test::Host kFaxSender("10.9.9.9", 30000);

// What a reader learns of a stored frame.
std::vector<std::string> Describe(const CLayerStore& store) {
    std::vector<std::string> lines;
    FrameNumber cursor = store.GetKeptRange().first;
    while (const LayerHandle layer = store.GetNextFrame(cursor)) {
        lines.push_back(std::to_string(static_cast<int>(layer->GetFrame().GetKind())) + " " +
                        std::to_string(static_cast<int>(layer->GetTypeId())) + " " +
                        layer->GetSourceAddress() + ":" + layer->GetSourcePort() + " " +
                        layer->GetDestinationAddress() + ":" + layer->GetDestinationPort() + " " +
                        (layer->HasCallInfo() ? layer->GetCallId() : "") + " " +
                        std::string(layer->GetName()) + " " + std::to_string(layer->GetChildren().size()));
    }
    return lines;
}

class DecodeThreads : public testing::Test {
protected:
    std::vector<std::string> Load(const fs::path& path, unsigned threads) {
        database.Clear();
        database.SetDecodeThreads(threads);
        // A file of a link type that nothing decodes is refused, the same way for both.
        database.ImportFile({&path, 1});
        return Describe(database.GetStore());
    }

    test::TempFolder folder;
    test::RecordingHost host;
    CFrameDatabase database;
};

TEST_F(DecodeThreads, WhatEarlierFramesAnnounceOrLeaveDecidesLaterOnes) {
    // More than a run of media first, so that the threads take part. The rest is one run, which they
    // parse before the worker reads the offer.
    std::vector<test::Packet> frames(
        kMedia, test::UdpFrame({"10.0.0.3", 20000}, {"10.0.0.4", 20002}, test::RtpPacket()));
    const std::string udptl("\x00\x01\x02", 3);
    frames.insert(
        frames.end(),
        {
            test::UdpFrame(kFaxSender, kFaxPort, udptl),
            test::UdpFrame(kAlice, kBob, test::SipDialog().Request("INVITE", test::FaxSdp(kFaxPort))),
            test::UdpFrame(kFaxSender, kFaxPort, udptl),
            test::UdpFrame({"10.0.0.3", 20000}, {"10.0.0.4", 20002}, test::RtpPacket()),
        });
    const std::string invite = test::SipDialog().Request("INVITE");
    for (test::Packet& fragment : test::UdpFragments(kBob, kAlice, AsBytes(invite), 64)) {
        frames.push_back(std::move(fragment));
    }
    const fs::path path = folder / "announced.pcap";
    test::WritePcap(path, frames);

    const std::vector<std::string> alone = Load(path, 0);
    const std::vector<std::string> threaded = Load(path, kDecodeThreads);
    EXPECT_EQ(threaded, alone);
    ASSERT_GE(threaded.size(), frames.size() + 1);
    // The port that the offer announced carries T.38 from then on, and not before.
    EXPECT_THAT(threaded[kMedia], Not(HasSubstr("T.38")));
    EXPECT_THAT(threaded[kMedia + 2], HasSubstr("T.38"));
    EXPECT_THAT(threaded[kMedia + 3], HasSubstr("RTP"));
    // The last fragment completes the datagram, which follows it as a SIP frame of its own.
    EXPECT_THAT(threaded.back(), HasSubstr("INVITE"));
    EXPECT_THAT(threaded.back(), HasSubstr("call-1@example.com"));
}

TEST_F(DecodeThreads, EveryFrameOfALoadIsCountedOnce) {
    // Several runs, and a last one that is not full, with a call among the media.
    std::vector<test::Packet> frames(
        3 * CDecodePool::kRunSize + 5,
        test::UdpFrame({"10.0.0.3", 20000}, {"10.0.0.4", 20002}, test::RtpPacket()));
    frames[CDecodePool::kRunSize + 1] = test::UdpFrame(kAlice, kBob, test::SipDialog().Request("INVITE"));
    std::uint64_t bytes = 0;
    for (const test::Packet& frame : frames) {
        bytes += frame.size();
    }
    const fs::path path = folder / "counted.pcap";
    test::WritePcap(path, frames);

    const std::pair<TrafficCounter, std::uint64_t> expected[] = {
        {TrafficCounter::EthernetPackets, frames.size()},
        {TrafficCounter::EthernetBytes, bytes},
        {TrafficCounter::IpPackets, frames.size()},
        {TrafficCounter::UdpPackets, frames.size()},
        {TrafficCounter::RtpPackets, frames.size() - 1},
        {TrafficCounter::SipPackets, 1},
        {TrafficCounter::SipInvites, 1},
    };
    for (const unsigned threads : {0U, kDecodeThreads}) {
        ASSERT_EQ(Load(path, threads).size(), frames.size()) << threads;
        for (const auto& [counter, count] : expected) {
            EXPECT_EQ(database.GetStatistics().Get(counter), count)
                << threads << " " << CTrafficStatistics::GetName(counter);
        }
    }
}

TEST_F(DecodeThreads, VoiceThatAGuessAnnouncedTellsAFaxPortThatCarriesVoiceToo) {
    // Voice is announced behind an address translator, so only the call tells that it shares the fax
    // endpoint: one call with a Call-ID folded over two lines, which its frame does not hold as it is,
    // one with more streams than a guess keeps, and one whose voice went to another port.
    const test::Host translated("192.168.0.1", 0);
    const auto voice = [&](std::uint16_t port, int streams) {
        std::string sdp = test::AudioSdp(translated.WithPort(port));
        for (int stream = 1; stream < streams; ++stream) {
            sdp += "m=audio " + std::to_string(port + 2 * stream) + " RTP/AVP 0\r\n";
        }
        return sdp;
    };
    struct Call {
        test::SipDialog dialog;
        std::string offer;
        test::Host fax;
        bool shared;
    };
    const std::vector<Call> calls = {
        {{.callId = "folded\r\n @example.com"}, voice(40000, 1), kFaxPort.WithPort(40000), true},
        {{.callId = "streams@example.com"}, voice(42000, 6), kFaxPort.WithPort(42010), true},
        {{.callId = "elsewhere@example.com"}, voice(44000, 1), kFaxPort.WithPort(44002), false},
    };
    std::vector<test::Packet> frames(
        kMedia, test::UdpFrame({"10.0.0.3", 20000}, {"10.0.0.4", 20002}, test::RtpPacket()));
    for (const Call& call : calls) {
        frames.push_back(test::UdpFrame(kAlice, kBob, call.dialog.Request("INVITE", call.offer)));
    }
    for (const Call& call : calls) {
        frames.push_back(test::UdpFrame(kAlice, kBob, call.dialog.Request("INVITE", test::FaxSdp(call.fax))));
        frames.push_back(test::UdpFrame(kFaxSender, call.fax, test::RtpPacket()));
    }
    const fs::path path = folder / "shared.pcap";
    test::WritePcap(path, frames);

    const std::vector<std::string> alone = Load(path, 0);
    const std::vector<std::string> threaded = Load(path, kDecodeThreads);
    EXPECT_EQ(threaded, alone);
    ASSERT_EQ(threaded.size(), frames.size());
    EXPECT_THAT(threaded[kMedia], HasSubstr("folded @example.com"));
    for (std::size_t call = 0; call < calls.size(); ++call) {
        // A datagram that looks like RTP is voice at a shared endpoint, and fax at one of fax alone.
        EXPECT_THAT(threaded[kMedia + calls.size() + 2 * call + 1],
                    HasSubstr(calls[call].shared ? "RTP" : "T.38"))
            << call;
    }
}

TEST_F(DecodeThreads, AChangedPortMapDecidesTheNextLoad) {
    // Below 1024 nothing is taken for RTP by its looks, only by the map.
    const test::Host from("10.0.0.5", 900);
    const test::Host to("10.0.0.6", 902);
    const fs::path path = folder / "mapped.pcap";
    test::WritePcap(path, std::vector(kMedia, test::UdpFrame(from, to, test::RtpPacket())));
    CDecodeEngine& engine = CDecodeEngine::Instance();

    EXPECT_THAT(Load(path, kDecodeThreads).back(), Not(HasSubstr("RTP")));
    engine.SetPortProtocol(to.port, PortProtocolId::Rtp, TransportCode::Udp);
    const std::vector<std::string> mapped = Load(path, kDecodeThreads);
    engine.RemovePortProtocol(to.port, TransportCode::Udp);
    EXPECT_THAT(mapped.back(), HasSubstr("RTP"));
    EXPECT_THAT(Load(path, kDecodeThreads).back(), Not(HasSubstr("RTP")));
}

TEST_F(DecodeThreads, TheEndOfTheProcessForgetsALoadAsAClearDoes) {
    // The end leaves the memory of frames, call identifiers and announced ports to the process, so the
    // database must still be empty behind it, and a frame that follows owe nothing to the old load.
    const std::string udptl("\x00\x01\x02", 3);
    const test::Packet toFaxPort = test::UdpFrame(kFaxSender, kFaxPort, udptl);
    const fs::path offer = folder / "offer.pcap";
    test::WritePcap(
        offer, {test::UdpFrame(kAlice, kBob, test::SipDialog().Request("INVITE", test::FaxSdp(kFaxPort))),
                toFaxPort});
    const fs::path fax = folder / "fax.pcap";
    test::WritePcap(fax, {toFaxPort});
    CCallKeyIndex::Selection call({LayerTypeId::Sip});
    call.AddCallId("call-1@example.com");

    ASSERT_THAT(Load(offer, kDecodeThreads).back(), HasSubstr("T.38"));
    ASSERT_EQ(database.GetCallKeys().FindFirst({0, 2}, call), 0U);
    database.ShutdownForExit();
    EXPECT_EQ(database.GetStore().GetCount(), 0U);

    ASSERT_EQ(database.ImportFile({&fax, 1}), FileErrorCode::None);
    const std::vector<std::string> after = Describe(database.GetStore());
    ASSERT_EQ(after.size(), 1U);
    EXPECT_THAT(after[0], Not(HasSubstr("T.38")));
    EXPECT_EQ(database.GetCallKeys().FindFirst({0, 1}, call), kNoFrame);
}

TEST_F(DecodeThreads, ThePoolGuessesEveryFrameOfBatchesThatGrowAndShrink) {
    // A pool starts its threads as batches come that have runs for them, and holds the guesses of its
    // largest batch so far: one of two runs, then the largest there is, then one of a run and a half.
    CDecodeEngine engine;
    CDecodePool pool(engine, kDecodeThreads);
    int call = 0;
    for (const std::size_t size :
         {2 * CDecodePool::kRunSize, CDecodePool::kMaxBatch, CDecodePool::kRunSize * 3 / 2}) {
        std::vector<std::unique_ptr<CFrame>> frames;
        std::vector<std::string> callIds;
        for (std::size_t index = 0; index < size; ++index) {
            const test::SipDialog dialog{.callId = "call-" + std::to_string(++call) + "@example.com"};
            callIds.push_back(dialog.callId);
            frames.push_back(std::make_unique<CEthFrame>(test::UdpFrame(kAlice, kBob, dialog.Request("BYE")),
                                                         FrameTime{static_cast<std::uint32_t>(call), 0}));
        }
        const std::uint32_t number = pool.Submit(frames);
        for (std::size_t first = 0; first < size; first += CDecodePool::kRunSize) {
            const std::span<DecodeGuess> run = pool.TakeRun(number, first);
            ASSERT_EQ(run.size(), std::min(CDecodePool::kRunSize, size - first)) << size << " " << first;
            for (std::size_t index = first; index < first + run.size(); ++index) {
                ASSERT_TRUE(run[index - first].layer) << size << " " << index;
            }
            std::vector<Handle<CLayer>> layers;
            engine.DecodeRun(std::span(frames).subspan(first, run.size()), run, layers);
            ASSERT_EQ(layers.size(), run.size());
            for (std::size_t index = first; index < first + run.size(); ++index) {
                EXPECT_EQ(layers[index - first]->GetCallId(), callIds[index]) << size << " " << index;
            }
        }
    }
}

TEST_F(DecodeThreads, ThePoolGuessesTheNextBatchWhileTheCallerTakesThisOne) {
    // As the worker uses it: the batch after this one is submitted before this one's guesses are taken,
    // so two are in flight and each slot is used again by the batch after next.
    CDecodeEngine engine;
    CDecodePool pool(engine, kDecodeThreads);
    const std::size_t sizes[] = {CDecodePool::kMaxBatch, 2 * CDecodePool::kRunSize, CDecodePool::kMaxBatch,
                                 CDecodePool::kRunSize * 3 / 2, CDecodePool::kMaxBatch};
    std::vector<std::vector<std::unique_ptr<CFrame>>> batches;
    std::vector<std::vector<std::string>> callIds;
    int call = 0;
    for (const std::size_t size : sizes) {
        batches.emplace_back();
        callIds.emplace_back();
        for (std::size_t index = 0; index < size; ++index) {
            const test::SipDialog dialog{.callId = "call-" + std::to_string(++call) + "@example.com"};
            callIds.back().push_back(dialog.callId);
            batches.back().push_back(
                std::make_unique<CEthFrame>(test::UdpFrame(kAlice, kBob, dialog.Request("BYE")),
                                            FrameTime{static_cast<std::uint32_t>(call), 0}));
        }
    }
    std::vector<std::uint32_t> numbers{pool.Submit(batches[0])};
    for (std::size_t batch = 0; batch < batches.size(); ++batch) {
        if (batch + 1 < batches.size()) {
            numbers.push_back(pool.Submit(batches[batch + 1]));
        }
        const std::size_t size = batches[batch].size();
        for (std::size_t first = 0; first < size; first += CDecodePool::kRunSize) {
            const std::span<DecodeGuess> run = pool.TakeRun(numbers[batch], first);
            ASSERT_EQ(run.size(), std::min(CDecodePool::kRunSize, size - first)) << batch << " " << first;
            for (std::size_t index = first; index < first + run.size(); ++index) {
                ASSERT_TRUE(run[index - first].layer) << batch << " " << index;
            }
            std::vector<Handle<CLayer>> layers;
            engine.DecodeRun(std::span(batches[batch]).subspan(first, run.size()), run, layers);
            ASSERT_EQ(layers.size(), run.size());
            for (std::size_t index = first; index < first + run.size(); ++index) {
                EXPECT_EQ(layers[index - first]->GetCallId(), callIds[batch][index]) << batch << " " << index;
            }
        }
    }
}

TEST_F(DecodeThreads, TheCallerGuessesLaterRunsWhileTheThreadIsStillAtItsRun) {
    // One thread, for which every other run is of offers with dozens of formats, slow to guess: the
    // caller keeps reaching a run that the thread is still at, and meanwhile guesses later ones of the
    // batch, up to its end. However the two share the runs, each is guessed once, into its own places.
    CDecodeEngine engine;
    CDecodePool pool(engine, 1);
    std::vector<std::string> mappings;
    std::string payloadTypes;
    for (int type = 96; type < 128; ++type) {
        payloadTypes += (payloadTypes.empty() ? "" : " ") + std::to_string(type);
        mappings.push_back(std::to_string(type) + " L16/" + std::to_string(8000 + type));
    }
    const std::string offer = test::AudioSdp(kAlice.WithPort(20000), payloadTypes, mappings);
    int call = 0;
    for (int round = 0; round < 24; ++round) {
        const std::size_t size = round % 2 == 0 ? 12 * CDecodePool::kRunSize : CDecodePool::kRunSize * 5 / 2;
        std::vector<std::unique_ptr<CFrame>> frames;
        std::vector<std::string> callIds;
        for (std::size_t index = 0; index < size; ++index) {
            const test::SipDialog dialog{.callId = "call-" + std::to_string(++call) + "@example.com"};
            callIds.push_back(dialog.callId);
            const bool slow = index / CDecodePool::kRunSize % 2 == 0;
            frames.push_back(std::make_unique<CEthFrame>(
                test::UdpFrame(kAlice, kBob, slow ? dialog.Request("INVITE", offer) : dialog.Request("BYE")),
                FrameTime{static_cast<std::uint32_t>(call), 0}));
        }
        const std::uint32_t number = pool.Submit(frames);
        for (std::size_t first = 0; first < size; first += CDecodePool::kRunSize) {
            const std::span<DecodeGuess> run = pool.TakeRun(number, first);
            ASSERT_EQ(run.size(), std::min(CDecodePool::kRunSize, size - first)) << round << " " << first;
            std::vector<Handle<CLayer>> layers;
            engine.DecodeRun(std::span(frames).subspan(first, run.size()), run, layers);
            ASSERT_EQ(layers.size(), run.size()) << round << " " << first;
            for (std::size_t index = first; index < first + run.size(); ++index) {
                EXPECT_EQ(layers[index - first]->GetCallId(), callIds[index]) << round << " " << index;
            }
        }
    }
}

TEST_F(DecodeThreads, ThePoolWakesThreadsThatFellAsleepBetweenBatches) {
    // Each batch comes after the threads have run out of work and gone to sleep, so that they are woken
    // for it, over and over; every guess must still be the one of its own frame.
    CDecodeEngine engine;
    CDecodePool pool(engine, kDecodeThreads);
    int call = 0;
    for (int round = 0; round < 20; ++round) {
        std::vector<std::unique_ptr<CFrame>> frames;
        std::vector<std::string> callIds;
        for (std::size_t index = 0; index < (kDecodeThreads + 1) * CDecodePool::kRunSize; ++index) {
            const test::SipDialog dialog{.callId = "call-" + std::to_string(++call) + "@example.com"};
            callIds.push_back(dialog.callId);
            frames.push_back(std::make_unique<CEthFrame>(test::UdpFrame(kAlice, kBob, dialog.Request("BYE")),
                                                         FrameTime{static_cast<std::uint32_t>(call), 0}));
        }
        const std::uint32_t number = pool.Submit(frames);
        for (std::size_t first = 0; first < frames.size(); first += CDecodePool::kRunSize) {
            const std::span<DecodeGuess> run = pool.TakeRun(number, first);
            std::vector<Handle<CLayer>> layers;
            engine.DecodeRun(std::span(frames).subspan(first, run.size()), run, layers);
            ASSERT_EQ(layers.size(), CDecodePool::kRunSize) << round << " " << first;
            for (std::size_t index = first; index < first + run.size(); ++index) {
                EXPECT_EQ(layers[index - first]->GetCallId(), callIds[index]) << round << " " << index;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

TEST_F(DecodeThreads, RealCapturesGiveTheFramesOfTheWorkerAlone) {
    SKIP_WITHOUT_CAPTURES();
    int captures = 0;
    for (const auto& entry : fs::recursive_directory_iterator(test::RealCapture(""))) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || (path.extension() != ".pcap" && path.extension() != ".pcapng")) {
            continue;
        }
        ++captures;
        const std::vector<std::string> alone = Load(path, 0);
        EXPECT_EQ(Load(path, kDecodeThreads), alone) << path;
    }
    EXPECT_GT(captures, 10);
}

}  // namespace
}  // namespace tamsor

namespace tamsor {
namespace {

// Half the cores, at most six, and never one alone, which is slower than none (measured on signalling,
// 1.29 times).
TEST(DatabaseDefaults, DecodeThreadsAreNoneOrAtLeastTwo) {
    const std::pair<unsigned, unsigned> cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0},  {4, 2},  {5, 2}, {6, 3},
                                                   {7, 3}, {8, 4}, {9, 4}, {12, 6}, {15, 6}, {64, 6}};
    for (const auto& [cores, threads] : cases) {
        EXPECT_EQ(CFrameDatabase::GetDefaultDecodeThreads(cores), threads) << cores;
    }
}

// The calling thread pinned to the first cores of its mask for a test, and given its mask back after.
class PinnedThread : public testing::Test {
protected:
    // Room for any machine: the kernel refuses a set smaller than its own.
    static constexpr std::size_t kCores = std::size_t{1} << 16;
    static constexpr std::size_t kBytes = CPU_ALLOC_SIZE(kCores);
    using CoreSet = std::unique_ptr<cpu_set_t, void (*)(cpu_set_t*)>;

    static CoreSet MakeSet() {
        CoreSet set(CPU_ALLOC(kCores), [](cpu_set_t* s) { CPU_FREE(s); });
        CPU_ZERO_S(kBytes, set.get());
        return set;
    }

    void SetUp() override {
        if (sched_getaffinity(0, kBytes, original_.get()) != 0) {
            GTEST_SKIP() << "the thread's affinity mask cannot be read";
        }
        saved_ = true;
        for (std::size_t core = 0; core < kCores; ++core) {
            if (CPU_ISSET_S(core, kBytes, original_.get())) {
                allowed_.push_back(core);
            }
        }
    }

    void TearDown() override {
        if (saved_) {
            EXPECT_EQ(sched_setaffinity(0, kBytes, original_.get()), 0);
        }
    }

    bool Pin(std::size_t cores) {
        const CoreSet set = MakeSet();
        for (std::size_t i = 0; i < cores; ++i) {
            CPU_SET_S(allowed_[i], kBytes, set.get());
        }
        return sched_setaffinity(0, kBytes, set.get()) == 0;
    }

    CoreSet original_ = MakeSet();
    bool saved_ = false;
    std::vector<std::size_t> allowed_;
};

// A program pinned to some cores (taskset, a cpuset) sizes its pool for those alone: decode threads
// beyond them only take turns with the feeding thread and the worker.
TEST_F(PinnedThread, DecodeThreadsAreSizedForTheCoresOfTheAffinityMask) {
    EXPECT_EQ(CFrameDatabase::GetUsableCores(), allowed_.size());
    if (allowed_.size() < 2) {
        GTEST_SKIP() << "a single core, which no mask narrows";
    }
    for (const std::size_t cores : {std::size_t{1}, std::size_t{4}, std::size_t{8}, allowed_.size() - 1}) {
        if (cores >= allowed_.size()) {
            continue;
        }
        if (!Pin(cores)) {
            GTEST_SKIP() << "the thread may not change its affinity mask";
        }
        EXPECT_EQ(CFrameDatabase::GetUsableCores(), cores);
        EXPECT_EQ(CFrameDatabase::GetDefaultDecodeThreads(),
                  CFrameDatabase::GetDefaultDecodeThreads(static_cast<unsigned>(cores)))
            << cores;
    }
}

// Frames of 1514 bytes in the available memory: 4 GiB hold 2,836,834 with 620 bytes to spare.
TEST(DatabaseDefaults, InMemoryFramesAreTheFullFramesThatTheAvailableMemoryHolds) {
    EXPECT_EQ(CFrameDatabase::GetDefaultInMemoryFrames(0), 0U);
    EXPECT_EQ(CFrameDatabase::GetDefaultInMemoryFrames(1513), 0U);
    EXPECT_EQ(CFrameDatabase::GetDefaultInMemoryFrames(4ULL << 30), 2'836'834U);
    EXPECT_EQ(CFrameDatabase::GetDefaultInMemoryFrames(1514ULL << 32), 0xFFFFFFFFU);
}

}  // namespace
}  // namespace tamsor
