#include "libs/fileutil/tsq_file_util.h"

#include <gtest/gtest.h>

#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

using namespace std::string_literals;
using Status = TsqFileUtil::Status;

std::string Words(std::initializer_list<std::uint32_t> words) {
    return {reinterpret_cast<const char*>(words.begin()), words.size() * sizeof(std::uint32_t)};
}

std::string PcapFile(std::uint32_t linkType, const std::string& packet) {
    const auto length = static_cast<std::uint32_t>(packet.size());
    return Words({0xA1B2C3D4, 0x00040002, 0, 0, 65535, linkType, 10, 2'000'005, length, length}) + packet;
}

// Raw IP packets come out as the file holds them, those of other links as Ethernet frames.
TEST(TsqFileUtil, HandsOutRawIpAsItIsAndEveryOtherKnownLinkAsEthernet) {
    using enum TsqFileUtil::Link;
    const std::string noMac(6, '\0');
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
