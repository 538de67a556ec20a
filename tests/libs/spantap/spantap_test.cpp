/*
 * Drives the PSTN functions against simulated boards: first with none, then with boards described
 * in text, built in code, or playing recorded captures. SetBoardDriver installs the boards for the
 * whole library, and the fixture takes them out again. Packets arrive through OnPacket on the
 * board's own thread and are gathered in a Received under its lock, while the test thread waits on
 * the condition variable. A test must stop its capture before its Received goes out of scope,
 * because the callback writes to it.
 */
#include "libs/spantap/spantap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "libs/spantap/simulated_boards.h"
#include "tests/support/test_environment.h"

namespace tamsor::spantap {
namespace {

// Restores a library without boards after each test.
class Spantap : public testing::Test {
protected:
    ~Spantap() override { SetBoardDriver(nullptr); }
};

// The status callback takes no context pointer, so its results have to be static. They outlast a
// test, and whoever uses them clears them first.
struct StatusWords {
    static inline std::mutex lock;
    static inline std::condition_variable arrived;
    static inline std::vector<std::uint32_t> words;

    static void Receive(const std::uint32_t* word) {
        const std::lock_guard guard(lock);
        words.push_back(*word);
        arrived.notify_all();
    }
    // After five seconds this returns what has come so far, so the caller's comparison reports
    // missing words.
    static std::vector<std::uint32_t> WaitFor(std::size_t count) {
        std::unique_lock guard(lock);
        arrived.wait_for(guard, std::chrono::seconds(5), [&] { return words.size() >= count; });
        return words;
    }
};

struct Received {
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<BoardPacket> packets;
    std::thread::id thread;

    // Whether that many came within a bound that only a board that plays nothing reaches, however busy
    // the machine.
    bool WaitFor(std::size_t count) {
        std::unique_lock guard(lock);
        return arrived.wait_for(guard, std::chrono::seconds(30), [&] { return packets.size() >= count; });
    }
};

void OnPacket(std::uint32_t, const BoardPacket* packet, void* context) {
    auto& received = *static_cast<Received*>(context);
    const std::lock_guard guard(received.lock);
    // The packet is copied, so the tests can look at it after the callback has returned.
    received.packets.push_back(*packet);
    received.thread = std::this_thread::get_id();
    received.arrived.notify_all();
}

TEST_F(Spantap, WithoutBoardsEverythingIsEmpty) {
    SetBoardDriver(nullptr);
    EXPECT_EQ(PSTNGetNumBoards(), 0);
    EXPECT_EQ(PSTNBootBoards(), 0u);
    EXPECT_EQ(PSTNGetBoardType(0), 0);
    Received received;
    const CaptureParameters parameters{.board = 0, .callback = &OnPacket, .context = &received};
    // 0 means that no capture started; the tests with boards expect 1. Stopping and resetting must
    // still be possible with nothing running.
    EXPECT_EQ(PSTNStartCapture(&parameters), 0);
    PSTNStopCapture(0);
    PSTNReset();
}

TEST_F(Spantap, SimulatedBoardsBootReportTheirSpansAndKeepTheirSettings) {
    std::string error;
    // A `spans` line belongs to the board above it, so only the T1 board gets 0x0401.
    auto boards =
        CSimulatedBoards::FromText("boot 5  # the result\nboard T1\nspans 0x0401\nboard E1 30\n", &error);
    ASSERT_TRUE(boards) << error;
    SetBoardDriver(std::move(boards));
    PSTNInitializeWrapper(0);
    ASSERT_EQ(PSTNGetNumBoards(), 2);
    EXPECT_EQ(PSTNBootBoards(), 5u);
    EXPECT_EQ(PSTNGetBoardType(0), 1);
    EXPECT_EQ(PSTNGetBoardType(1), 2);
    EXPECT_EQ(PSTNGetMaxMonChan(0), 24);
    EXPECT_EQ(PSTNGetMaxMonChan(1), 30);
    EXPECT_EQ(PSTNGetBoardType(2), 0) << "no such board";

    PSTNSetLineType(1, 2);
    PSTNSetFrameType(1, 6);
    EXPECT_EQ(PSTNGetLineType(1), 2);
    EXPECT_EQ(PSTNGetFrameType(1), 6);

    StatusWords::words.clear();
    PSTNInitializeSystem(&StatusWords::Receive);
    auto words = StatusWords::WaitFor(2);
    // The two boards may report in either order. A word has the board's number in its upper half
    // and the span states in the lower: 0x00010101 is board 1, which had no `spans` line, with
    // 0x0101.
    std::sort(words.begin(), words.end());
    EXPECT_EQ(words, (std::vector<std::uint32_t>{0x00000401, 0x00010101}));
}

TEST_F(Spantap, DescriptionsThatMakeNoSenseAreRefused) {
    // 0x10000 is the first value that no longer fits in 16 bits. Messages are compared by their
    // beginning only, so the text that follows the file's path is left open.
    const std::pair<const char*, const char*> cases[] = {
        {"spans 0x0101\n", "line 1: no board yet"},
        {"board X1\n", "line 1: a board is T1 or E1"},
        {"board T1\nspans up\n", "line 2: span states are one 16-bit word"},
        {"board T1\nspans 0x10000\n", "line 2: span states are one 16-bit word"},
        {"board E1\nblink 3\n", "line 2: unknown statement \"blink\""},
        {"board E1\nplay /no/such/file.pcap\n", "line 2: /no/such/file.pcap"},
    };
    for (const auto& [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(CSimulatedBoards::FromText(text, &error)) << text;
        EXPECT_TRUE(error.starts_with(message)) << error;
    }
}

TEST_F(Spantap, PlaysPacketsOnItsOwnThreadAndNoneAfterStop) {
    SimulatedBoard board;
    // The first byte numbers the packet and the span alternates, so a lost, repeated or misplaced
    // packet is noticed below.
    for (std::uint8_t n = 0; n < 200; ++n) {
        board.packets.push_back({{n, 0x01, 0x02}, static_cast<std::uint16_t>(n % 2)});
    }
    // At 2 ms apiece the 200 packets take about 400 ms, so a stop after the first few comes well
    // before the end.
    board.interval = std::chrono::microseconds(2000);
    SetBoardDriver(std::make_unique<CSimulatedBoards>(std::vector{SimulatedBoard{}, board}, 0));

    Received received;
    const CaptureParameters parameters{
        .board = 1, .protocol = 1, .callback = &OnPacket, .context = &received};
    ASSERT_EQ(PSTNStartCapture(&parameters), 1);
    // The result is kept and asserted only after the stop. A failing ASSERT leaves the function at
    // once, and a running capture would then go on writing to a destroyed `received`.
    const bool started = received.WaitFor(3);
    PSTNStopCapture(1);
    ASSERT_TRUE(started);
    std::size_t atStop = 0;
    {
        const std::lock_guard guard(received.lock);
        atStop = received.packets.size();
        EXPECT_NE(received.thread, std::this_thread::get_id());
        for (std::size_t n = 0; n < atStop; ++n) {
            const BoardPacket& packet = received.packets[n];
            EXPECT_EQ(packet.board, 1);
            EXPECT_EQ(packet.length, 3);
            EXPECT_EQ(packet.data[0], n);
            EXPECT_EQ(packet.span, n % 2);
            if (n > 0) {
                EXPECT_GE(packet.counter, received.packets[n - 1].counter);
            }
        }
    }
    // Had all packets been played by now, the silence checked below would prove nothing about
    // stopping.
    EXPECT_LT(atStop, 200u);
    // Ten intervals, time enough for a stray packet. The lock was released with the block above,
    // since OnPacket could not add one while it was held.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::lock_guard guard(received.lock);
    EXPECT_EQ(received.packets.size(), atStop) << "a packet arrived after the capture stopped";
}

TEST_F(Spantap, PlaysRecordedMtp2AndLapdWithoutTheirCaptureFraming) {
    const auto mtp2 = test::RealCapture("tdm/isup_load_generator.pcapng");
    const auto lapd = test::RealCapture("tdm/abis-accept-network.pcap");
    if (mtp2.empty()) {
        GTEST_SKIP() << "TAMSOR_CAPTURES names no folder of captures";
    }
    std::string error;
    auto boards = CSimulatedBoards::FromText(
        "board E1\nplay " + mtp2.string() + "\nboard E1\nplay " + lapd.string() + "\n", &error);
    ASSERT_TRUE(boards) << error;
    SetBoardDriver(std::move(boards));
    // The first MSU of the E1 capture: its length indicator follows BSN and FSN, and no FCS follows.
    Received received;
    CaptureParameters parameters{.board = 0, .callback = &OnPacket, .context = &received};
    ASSERT_EQ(PSTNStartCapture(&parameters), 1);
    const bool played = received.WaitFor(1);
    PSTNStopCapture(0);
    {
        const std::lock_guard guard(received.lock);
        ASSERT_TRUE(played);
        const BoardPacket& first = received.packets.front();
        // The low six bits of the third byte count what follows it: an indicator of 20 makes 23
        // bytes. A checksum left on the end would make the packet two bytes longer.
        EXPECT_EQ(first.length, 3u + (first.data[2] & 0x3F)) << "the length indicator counts what follows it";
    }
    Received lapdReceived;
    // Assigning the whole structure returns unnamed fields to their defaults. The fresh Received
    // makes sure that the first packet looked at comes from board 1.
    parameters = {.board = 1, .callback = &OnPacket, .context = &lapdReceived};
    ASSERT_EQ(PSTNStartCapture(&parameters), 1);
    const bool lapdPlayed = lapdReceived.WaitFor(1);
    PSTNStopCapture(1);
    const std::lock_guard guard(lapdReceived.lock);
    ASSERT_TRUE(lapdPlayed);
    // LAPD's address field ends in its second octet, whose low bit is set.
    EXPECT_EQ(lapdReceived.packets.front().data[1] & 0x01, 1);
}

TEST_F(Spantap, PlaysBackhauledQ931AsLapdIFramesOnTheSpanOfItsDirection) {
    const auto backhaul = test::RealCapture("tdm/mgcp_isdn_pri_call.pcapng");
    if (backhaul.empty()) {
        GTEST_SKIP() << "TAMSOR_CAPTURES names no folder of captures";
    }
    std::string error;
    auto boards =
        CSimulatedBoards::FromText("board T1\ninterval 0\nplay " + backhaul.string() + "\n", &error);
    ASSERT_TRUE(boards) << error;
    SetBoardDriver(std::move(boards));
    Received received;
    const CaptureParameters parameters{.board = 0, .callback = &OnPacket, .context = &received};
    // SETUP, CALL PROCEEDING, ALERTING, CONNECT, CONNECT ACKNOWLEDGE, DISCONNECT, RELEASE, RELEASE COMPLETE.
    const std::pair<std::uint8_t, std::uint16_t> expected[] = {{0x05, 0}, {0x02, 1}, {0x01, 1}, {0x07, 1},
                                                               {0x0F, 0}, {0x45, 0}, {0x4D, 1}, {0x5A, 0}};
    ASSERT_EQ(PSTNStartCapture(&parameters), 1);
    // The result is not needed here: if packets are missing, the size check after the stop fails.
    received.WaitFor(std::size(expected));
    PSTNStopCapture(0);
    const std::lock_guard guard(received.lock);
    ASSERT_EQ(received.packets.size(), std::size(expected));
    // Messages sent so far on each span. A sender's N(S) is its own count and its N(R) that of the
    // other side, both shifted left by one. The fifth message, on span 0 after one there and three
    // on span 1, therefore has 0x02 and 0x06.
    std::uint8_t sent[2] = {};
    for (std::size_t n = 0; n < std::size(expected); ++n) {
        const BoardPacket& packet = received.packets[n];
        const auto [type, span] = expected[n];
        EXPECT_EQ(packet.span, span) << n;
        // Address (SAPI 0, command bit of the sender, TEI 0), N(S), N(R), then the message whole.
        const std::uint8_t lapd[] = {
            static_cast<std::uint8_t>(span ? 0x02 : 0x00),  0x01, static_cast<std::uint8_t>(sent[span] << 1),
            static_cast<std::uint8_t>(sent[1 - span] << 1), 0x08, 0x02};
        EXPECT_TRUE(std::equal(std::begin(lapd), std::end(lapd), packet.data.begin())) << n;
        // The type follows four bytes of LAPD, the protocol discriminator 0x08, the call
        // reference's length 0x02 and the two bytes of the reference: 4 + 1 + 1 + 2 = 8.
        EXPECT_EQ(packet.data[8], type) << n;
        ++sent[span];
    }
    EXPECT_EQ(received.packets[0].length, 4u + 34u)
        << "the header's length, big-endian, and LAPD's four bytes";
}

}  // namespace
}  // namespace tamsor::spantap
