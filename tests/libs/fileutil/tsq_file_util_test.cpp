/*
 * Builds small pcap files word by word, reads them back through TsqFileUtil and compares what
 * comes out with what went in. One PcapFile wraps a single packet of a chosen link type, the other
 * lays out a list of records in either byte order, and both get their bytes from Words. ReadAll
 * drains an open file into the same WrittenRecord form, so the two sides compare field by field.
 * GetNextData gives nothing both at a clean end and at a cut record, so the tests ask GetReadError
 * afterwards which of the two it was.
 */
#include "libs/fileutil/tsq_file_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

using namespace std::string_literals;
using Status = TsqFileUtil::Status;

// The words go out in the host's byte order. The size is passed along, since the zero bytes in
// most headers would otherwise end the string early.
std::string Words(std::initializer_list<std::uint32_t> words) {
    return {reinterpret_cast<const char*>(words.begin()), words.size() * sizeof(std::uint32_t)};
}

std::string PcapFile(std::uint32_t linkType, const std::string& packet) {
    const auto length = static_cast<std::uint32_t>(packet.size());
    // Six words of file header, then four of record header. The microseconds exceed one second, so
    // the reader has to carry: 10 s and 2,000,005 microseconds must come out as 12 s and 5
    // microseconds.
    return Words({0xA1B2C3D4, 0x00040002, 0, 0, 65535, linkType, 10, 2'000'005, length, length}) + packet;
}

// Raw IP packets come out as the file holds them, those of other links as Ethernet frames.
TEST(TsqFileUtil, HandsOutRawIpAsItIsAndEveryOtherKnownLinkAsEthernet) {
    using enum TsqFileUtil::Link;
    const std::string noMac(6, '\0');
    // For types 0, 113 and 276 the link header gives way to 14 bytes of Ethernet: destination,
    // source, EtherType. Type 0 names only a protocol family, so 0x1E becomes EtherType 0x86DD and
    // both addresses are zero; 113 and 276 also carry the sender's address, which becomes the
    // source. The three bytes of "cut" are too few for the 16-byte header of type 113 and come out
    // unchanged. The s suffix keeps literals with zero bytes whole.
    const struct {
        std::uint32_t linkType;
        std::string packet;
        std::string frame;
        TsqFileUtil::Link link = Ethernet;
    } cases[] = {
        {1, "as it is", "as it is"},
        {101, "\x45z", "\x45z", Ip},
        {229, "\x60z", "\x60z", Ip},
        {0, "\x1E\0\0\0\x60z"s, noMac + noMac + "\x86\xDD\x60z"},
        {113, "\0\0\0\1\0\6SOURCE\0\0\x08\0z"s, noMac + "SOURCE\x08\0z"s},
        {276, "\x08\0\0\0\0\0\0\2\0\1\0\6SOURCE\0\0z"s, noMac + "SOURCE\x08\0z"s},
        {113, "cut", "cut"},
    };
    const test::TempFolder folder;
    for (const auto& c : cases) {
        test::WriteFile(folder / "a", PcapFile(c.linkType, c.packet));
        TsqFileUtil file;
        ASSERT_EQ(file.OpenPull(folder / "a"), Status::Ok);
        const auto packet = file.GetNextData();
        ASSERT_TRUE(packet);
        EXPECT_EQ(std::string(packet->data.begin(), packet->data.end()), c.frame) << c.linkType;
        EXPECT_EQ(packet->link, c.link) << c.linkType;
        EXPECT_EQ(std::pair(packet->seconds, packet->microseconds), std::pair(12u, 5u));
        EXPECT_FALSE(file.GetNextData());
        EXPECT_EQ(file.GetReadError(), "");
    }
}

// A record as a writer lays it out, in the file's byte order.
struct WrittenRecord {
    std::uint32_t seconds = 0;
    std::uint32_t microseconds = 0;
    std::string bytes;
    std::uint32_t original = 0;  // the length on the wire; the captured length when 0
};

std::uint32_t InOrder(std::uint32_t word, bool isSwapped) {
    return isSwapped ? __builtin_bswap32(word) : word;
}

std::string PcapFile(const std::vector<WrittenRecord>& records, bool isSwapped = false,
                     std::uint32_t snapshot = 65535) {
    const auto word = [&](std::uint32_t value) { return Words({InOrder(value, isSwapped)}); };
    // The version is two 16-bit fields, so it cannot go through word(). On a little-endian host
    // 0x04000200 is stored as 00 02 00 04, which reads big-endian as 2 and 4; swapping 0x00040002
    // as one word would store 00 04 00 02 and exchange the two numbers.
    std::string file = word(0xA1B2C3D4) + (isSwapped ? Words({0x04000200}) : Words({0x00040002})) + word(0) +
                       word(0) + word(snapshot) + word(1);
    for (const WrittenRecord& record : records) {
        const auto length = static_cast<std::uint32_t>(record.bytes.size());
        file += word(record.seconds) + word(record.microseconds) + word(length) +
                word(record.original != 0 ? record.original : length) + record.bytes;
    }
    return file;
}

std::vector<WrittenRecord> ReadAll(TsqFileUtil& file) {
    std::vector<WrittenRecord> read;
    // A record of no bytes must still count as a packet here, or the loop would stop at it. The
    // wire length is not carried over, so `original` stays 0 in what is returned.
    while (const auto packet = file.GetNextData()) {
        read.push_back({packet->seconds, packet->microseconds, {packet->data.begin(), packet->data.end()}});
    }
    return read;
}

// Many records of every length up to a full frame, so that records straddle each block that the file is
// read in, come out as written in either byte order.
TEST(TsqFileUtil, ReadsEveryRecordAsWrittenAcrossReadsInEitherByteOrder) {
    std::vector<WrittenRecord> written;
    for (std::uint32_t index = 0; index < 4000; ++index) {
        // 7919 and 1515 share no factor, so any 1515 records in a row have each length from 0 to
        // 1514 once: record 0 is empty, record 1 has 344 bytes, record 2 has 688.
        std::string bytes((index * 7919) % 1515, '\0');
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            // The pattern depends on both the record and the place in it, so bytes that are
            // shifted or taken from a neighbouring record do not match.
            bytes[at] = static_cast<char>(index + at * 31);
        }
        written.push_back({1'700'000'000 + index, (index * 104'729) % 1'000'000, std::move(bytes)});
    }
    const test::TempFolder folder;
    for (const bool isSwapped : {false, true}) {
        const std::string contents = PcapFile(written, isSwapped);
        test::WriteFile(folder / "many", contents);
        TsqFileUtil file;
        ASSERT_EQ(file.OpenPull(folder / "many"), Status::Ok);
        const std::vector<WrittenRecord> read = ReadAll(file);
        EXPECT_EQ(file.GetReadError(), "");
        EXPECT_EQ(file.GetReadPosition(), contents.size());
        ASSERT_EQ(read.size(), written.size()) << isSwapped;
        for (std::size_t index = 0; index < read.size(); ++index) {
            ASSERT_EQ(read[index].bytes, written[index].bytes) << index << " " << isSwapped;
            ASSERT_EQ(read[index].seconds, written[index].seconds) << index;
            ASSERT_EQ(read[index].microseconds, written[index].microseconds) << index;
        }
    }
}

// After a record that is not whole, shorter on the wire than captured, or longer than the snapshot, every
// packet still comes out, and a file cut inside a record says so after the packets before the cut.
TEST(TsqFileUtil, ReadsOnPastOddRecordsAndTellsOfACutOne) {
    const std::string frame(600, 'f');
    const std::vector<WrittenRecord> odd = {
        {1, 0, frame}, {2, 0, frame, 100}, {3, 0, frame}, {4, 0, std::string(70'000, 'g')}, {5, 0, frame}};
    const test::TempFolder folder;
    test::WriteFile(folder / "odd", PcapFile(odd));
    TsqFileUtil file;
    ASSERT_EQ(file.OpenPull(folder / "odd"), Status::Ok);
    std::vector<std::uint32_t> seconds;
    for (const WrittenRecord& record : ReadAll(file)) {
        seconds.push_back(record.seconds);
        // Of the record longer than the snapshot only its presence is checked, not its bytes;
        // record 5 after it shows that the reader kept its place.
        if (record.seconds != 4) {
            EXPECT_EQ(record.bytes, frame) << record.seconds;
        }
    }
    EXPECT_EQ(seconds, (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(file.GetReadError(), "");

    const std::string whole = PcapFile({{1, 0, frame}, {2, 0, frame}});
    // The whole file is 24 + 2 * (16 + 600) = 1256 bytes and its first record ends at 640. A cut
    // at 1255 takes the last byte of the second frame; one at 652 falls inside the second record's
    // header, before its last word.
    for (const std::size_t cut : {whole.size() - 1, whole.size() - frame.size() - 4}) {
        test::WriteFile(folder / "cut", whole.substr(0, cut));
        ASSERT_EQ(file.OpenPull(folder / "cut"), Status::Ok);
        EXPECT_EQ(ReadAll(file).size(), 1u) << cut;
        EXPECT_NE(file.GetReadError(), "") << cut;
    }
}

// Link type 105 sits in a well-formed pcap file, so it must be told apart from text that is no
// capture at all. One object serves all four attempts, so a failed open must not spoil the next.
TEST(TsqFileUtil, TellsWhyAFileDoesNotOpen) {
    const test::TempFolder folder;
    test::WriteFile(folder / "text", "This is no capture file at all.");
    test::WriteFile(folder / "wireless", PcapFile(105, "x"));
    TsqFileUtil file;
    EXPECT_EQ(file.OpenPull(folder / "text"), Status::UnknownFileType);
    EXPECT_EQ(file.OpenPull(folder / "wireless"), Status::UnsupportedEncapsulation);
    EXPECT_EQ(file.OpenPull(folder / "missing"), Status::CannotOpen);
    EXPECT_EQ(file.OpenDump(folder / "out", 99), Status::UnknownFileType);
}

}  // namespace
}  // namespace tamsor
