/*
 * Feeds TCP segments to TcpStream and checks both the Arrival that Add reports and the data that
 * is then ready. A SYN, when there is one, fixes where the data starts; otherwise the first
 * segment does. The later tests cover what a user of the stream does with it: trimming consumed
 * bytes, deciding when a gap is lost for good, and stepping over bytes that the capture did not
 * keep.
 */
#include "libs/reassemble/tcp_stream.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace tamsor::reassemble {
namespace {

using enum Arrival;

// Only a view of the text, so the text must live as long as the span is used.
std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string Text(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

struct Segment {
    std::uint32_t sequence;
    std::string_view bytes;
    Arrival arrival;
};

struct StreamCase {
    std::string_view name;
    // The SYN's sequence number, if the capture has it.
    std::optional<std::uint32_t> syn;
    std::vector<Segment> segments;
    std::string_view data;
};

// A SYN takes up one sequence number, so after 99 the data starts at 100. In the wrapping row it
// starts at 0xFFFFFFFE; "ab" fills the last two numbers and "cd" goes on at 0. Early segments are
// held back, and the one that closes the gap brings them out with it. Without a SYN, bytes before
// the first segment seen are not taken in.
const StreamCase kStreamCases[] = {
    {"in order", 99, {{100, "abc", AtFront}, {103, "def", Appended}}, "abcdef"},
    {"retransmitted", 99, {{100, "abc", AtFront}, {100, "abc", Repeated}, {101, "b", Repeated}}, "abc"},
    {"overlapping", 99, {{100, "abcd", AtFront}, {102, "cdef", Appended}}, "abcdef"},
    {"out of order", 99, {{103, "def", Early}, {106, "ghi", Early}, {100, "abc", AtFront}}, "abcdefghi"},
    {"early segment repeated",
     99,
     {{103, "def", Early}, {103, "de", Repeated}, {100, "abc", AtFront}},
     "abcdef"},
    {"early segment overlapping the next", 99, {{102, "cdef", Early}, {100, "abc", AtFront}}, "abcdef"},
    {"picked up in the middle", std::nullopt, {{110, "klm", AtFront}, {100, "abc", BeforeStart}}, "klm"},
    {"picked up, then the bytes before arrive whole",
     std::nullopt,
     {{110, "klm", AtFront}, {107, "hij", BeforeStart}, {113, "nop", Appended}},
     "klmnop"},
    {"sequence numbers wrap", 0xFFFFFFFD, {{0xFFFFFFFE, "ab", AtFront}, {0, "cd", Appended}}, "abcd"},
    {"a far jump is a new connection", 99, {{100, "abc", AtFront}, {5'000'000, "xyz", AtFront}}, "xyz"},
    {"SYN repeated", 99, {{100, "abc", AtFront}, {103, "d", Appended}}, "abcd"},
};

TEST(TcpStream, SegmentsArePutInOrderOnce) {
    for (const StreamCase& row : kStreamCases) {
        SCOPED_TRACE(row.name);
        TcpStream stream;
        if (row.syn) {
            stream.Synchronise(*row.syn);
            // Each row with a SYN gets it twice, since a retransmitted one must not change the
            // outcome.
            stream.Synchronise(*row.syn);
        }
        for (const Segment& segment : row.segments) {
            EXPECT_EQ(stream.Add(segment.sequence, Bytes(segment.bytes), 0), segment.arrival)
                << segment.bytes;
        }
        EXPECT_EQ(Text(stream.GetData()), row.data);
        EXPECT_FALSE(stream.HasGap());
    }
}

TEST(TcpStream, TrimmedBytesAreGoneAndTheMemoryIsFreed) {
    TcpStream stream;
    stream.Add(1, Bytes("abcdef"), 0);
    stream.Trim(2);
    EXPECT_EQ(Text(stream.GetData()), "cdef");
    // A message that lies whole in its segment starts the data.
    EXPECT_EQ(stream.Add(7, Bytes("gh"), 0), Appended);
    // More than the six bytes held, so everything goes. The stream still knows its position: 9 is
    // the next byte, and it is AtFront because no data lies before it.
    stream.Trim(100);
    EXPECT_TRUE(stream.GetData().empty());
    EXPECT_EQ(stream.BufferedBytes(), 0u);
    EXPECT_EQ(stream.Add(9, Bytes("ij"), 0), AtFront);
}

TEST(TcpStream, AGapIsWaitedForUntilAcknowledgedOrOverdue) {
    TcpStream stream;
    stream.Synchronise(0);
    stream.Add(1, Bytes("abc"), 10);
    stream.Add(7, Bytes("ghi"), 10);
    EXPECT_TRUE(stream.HasGap());
    // Bytes 4 to 6 are missing. An acknowledgement of 4 covers only what came before the gap; one
    // of 7 means that the receiver has the missing bytes, so they will not be sent again.
    EXPECT_FALSE(stream.IsGapAcknowledged(4));
    EXPECT_TRUE(stream.IsGapAcknowledged(7));
    // Three seconds after the segments of second 10 the stream still waits; after four it does
    // not.
    EXPECT_FALSE(stream.IsGapOverdue(13));
    EXPECT_TRUE(stream.IsGapOverdue(14));

    // Skipping also drops "abc" from before the gap, so the data starts afresh behind it.
    stream.SkipGap();
    EXPECT_EQ(Text(stream.GetData()), "ghi");
    EXPECT_FALSE(stream.HasGap());
    // The lost bytes arrive after all: they are old by now.
    EXPECT_EQ(stream.Add(4, Bytes("def"), 15), Repeated);
}

TEST(TcpStream, TooMuchBehindAGapIsOverdueAtOnce) {
    TcpStream stream;
    stream.Synchronise(0);
    const std::string segment(1000, 'x');
    // Bytes 1 to 1000 never come, so all segments wait behind a gap. The time stays 0, which
    // leaves only the amount held to make it overdue.
    std::uint32_t sequence = 1001;
    for (int count = 0; count < 300 && !stream.IsGapOverdue(0); ++count, sequence += 1000) {
        stream.Add(sequence, Bytes(segment), 0);
    }
    EXPECT_TRUE(stream.IsGapOverdue(0));
    // `sequence` moves on by 1000 per segment added, so this allows at most 258 segments, or
    // 258,000 bytes.
    EXPECT_LE(sequence, 1001u + 258 * 1000);
}

TEST(TcpStream, UncapturedBytesAreSkipped) {
    TcpStream stream;
    stream.Add(1, Bytes("abc"), 0);
    // The capture kept three bytes of a six-byte segment.
    stream.SkipUncaptured(3);
    // The beginning of the cut segment goes too. The next expected byte is 7: 1 to 3 were captured
    // and 4 to 6 skipped.
    EXPECT_TRUE(stream.GetData().empty());
    EXPECT_EQ(stream.Add(7, Bytes("ghi"), 0), AtFront);
    EXPECT_EQ(Text(stream.GetData()), "ghi");
}

}  // namespace
}  // namespace tamsor::reassemble
