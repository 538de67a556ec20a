/*
 * Cuts a known datagram into pieces, feeds them to IpReassembler in various orders and expects the
 * whole back from the call that fills the last hole, and nothing from the calls before it. Further
 * tests keep pieces of different flows apart and check that too large, too old or too many
 * datagrams are given up. Time is an argument of Add, so no test has to wait.
 */
#include "libs/reassemble/ip_reassembler.h"

#include <gmock/gmock.h>

#include <numeric>

namespace tamsor::reassemble {
namespace {

// The values wrap after 255. Pieces cut at 800 start with 32, not 0, so a piece put in the wrong
// place shows up in the comparison.
std::vector<std::uint8_t> Datagram(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    return bytes;
}

// The protocol part above bit 32 is the same in each key, so keys made here differ only in the
// identification.
FlowKey Key(std::uint32_t identification) {
    return {{10, 0, 0, 1}, {10, 0, 0, 2}, std::uint64_t{17} << 32 | identification};
}

// Bytes `start` to `end` of the datagram.
Fragment Piece(const std::vector<std::uint8_t>& datagram, std::size_t start, std::size_t end) {
    // The piece that reaches the end of the datagram is marked as the last one. The span only
    // points into `datagram`, which must outlive the fragment.
    return {start, std::span(datagram).subspan(start, end - start), end == datagram.size()};
}

// Within a row, the pieces before the final one must leave a hole, because the test expects the
// datagram from the final piece and from no earlier one.
struct FragmentCase {
    std::string_view name;
    std::vector<std::pair<std::size_t, std::size_t>> pieces;
};

const FragmentCase kFragmentCases[] = {
    {"in order", {{0, 800}, {800, 1600}, {1600, 2000}}},
    {"last first", {{1600, 2000}, {0, 800}, {800, 1600}}},
    {"repeated", {{0, 800}, {0, 800}, {1600, 2000}, {1600, 2000}, {800, 1600}}},
    {"overlapping", {{0, 1000}, {800, 1600}, {1200, 2000}}},
    {"one inside another", {{0, 1600}, {400, 800}, {1600, 2000}}},
    {"touching ends", {{0, 8}, {8, 16}, {16, 2000}}},
    {"a single fragment", {{0, 2000}}},
};

TEST(IpReassembler, TheLastMissingPieceCompletesTheDatagram) {
    const std::vector<std::uint8_t> datagram = Datagram(2000);
    for (const FragmentCase& row : kFragmentCases) {
        SCOPED_TRACE(row.name);
        IpReassembler reassembler;
        for (std::size_t index = 0; index < row.pieces.size(); ++index) {
            const auto [start, end] = row.pieces[index];
            const auto result = reassembler.Add(Key(1), Piece(datagram, start, end), 0);
            if (index + 1 < row.pieces.size()) {
                EXPECT_FALSE(result) << index;
            } else {
                ASSERT_TRUE(result);
                EXPECT_EQ(*result, datagram);
            }
        }
        // Once handed out, the datagram is forgotten.
        EXPECT_FALSE(reassembler.Add(Key(1), Piece(datagram, 1600, 2000), 0));
    }
}

TEST(IpReassembler, DatagramsOfOtherFlowsDoNotMix) {
    const std::vector<std::uint8_t> datagram = Datagram(1000);
    IpReassembler reassembler;
    EXPECT_FALSE(reassembler.Add(Key(1), Piece(datagram, 0, 500), 0));
    EXPECT_FALSE(reassembler.Add(Key(2), Piece(datagram, 500, 1000), 0));
    FlowKey otherSource = Key(1);
    otherSource.source[3] = 9;
    EXPECT_FALSE(reassembler.Add(otherSource, Piece(datagram, 500, 1000), 0));
    EXPECT_TRUE(reassembler.Add(Key(1), Piece(datagram, 500, 1000), 0));
}

TEST(IpReassembler, OversizedStaleAndSurplusDatagramsAreDropped) {
    const std::vector<std::uint8_t> datagram = Datagram(1000);
    IpReassembler reassembler;
    // This piece would end at 66,000, beyond the 65,535 bytes that an IP datagram can have.
    EXPECT_FALSE(reassembler.Add(Key(1), {65000, std::span(datagram), true}, 0));

    EXPECT_FALSE(reassembler.Add(Key(2), Piece(datagram, 0, 500), 0));
    EXPECT_FALSE(reassembler.Add(Key(2), Piece(datagram, 500, 1000), IpReassembler::kLimits.idleSeconds + 1));

    EXPECT_FALSE(reassembler.Add(Key(3), Piece(datagram, 0, 500), 100));
    // As many new flows as the table holds push out flow 3. Each brings 8 bytes that do not
    // complete anything, so it stays pending, and all arrive in second 100, so idleness plays no
    // part.
    for (std::uint32_t other = 0; other < IpReassembler::kLimits.flows; ++other) {
        reassembler.Add(Key(1000 + other), Piece(datagram, 0, 8), 100);
    }
    EXPECT_FALSE(reassembler.Add(Key(3), Piece(datagram, 500, 1000), 100));
}

}  // namespace
}  // namespace tamsor::reassemble
