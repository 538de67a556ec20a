#include "app/capture/disk_space_rule.h"

#include <gmock/gmock.h>

namespace tamsor {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr std::uint64_t kGB = 1073741824;

TEST(DiskSpaceRule, OffersTheLargerOfHalfTheFreeSpaceAndAllButOneGigabyte) {
    struct Case {
        std::uint64_t free;
        SpaceUnit unit;
        const char* available;
        const char* maximum;
    };
    const Case cases[] = {
        {10 * kGB, SpaceUnit::GB, "10.00", "9.00"},
        {3 * kGB / 2, SpaceUnit::GB, "1.50", "0.75"},
        {500 * 1048576, SpaceUnit::MB, "500.00", "250.00"},
        {1000, SpaceUnit::Bytes, "1000", "500"},
    };
    for (const Case& c : cases) {
        const DiskSpaceDefaults defaults = DefaultDiskSpace(c.free);
        EXPECT_EQ(defaults.unit, c.unit) << c.free;
        EXPECT_EQ(FormatAmount(defaults.available, defaults.unit), c.available);
        EXPECT_EQ(FormatAmount(defaults.maximum, defaults.unit), c.maximum);
    }
    EXPECT_EQ(DefaultDiskSpace(10 * kGB).freeFloor, static_cast<double>(kGB));
}

TEST(DiskSpaceRule, ConvertsBetweenUnitsKeepingTwoDecimals) {
    EXPECT_EQ(ConvertAmount(2.5, SpaceUnit::GB, SpaceUnit::MB), 2560);
    EXPECT_EQ(ConvertAmount(2560, SpaceUnit::MB, SpaceUnit::GB), 2.5);
    EXPECT_EQ(FormatAmount(ConvertAmount(0.001, SpaceUnit::GB, SpaceUnit::MB), SpaceUnit::MB), "1.02");
    EXPECT_EQ(ConvertAmount(1.5, SpaceUnit::MB, SpaceUnit::Bytes), 1572864);
    EXPECT_EQ(ConvertAmount(7, std::nullopt, SpaceUnit::MB), 0);
}

TEST(DiskSpaceRule, RefusesWhatCannotHoldTwoFiles) {
    const double free = 20.0 * kGB;
    struct Case {
        double maximum;
        FileLimitKind kind;
        std::uint32_t fileLimit;
        const char* refusal;
    };
    const Case cases[] = {
        {150000000, FileLimitKind::Bytes, 100000000,
         "Maximum disk space to use must be greater than or equal to twice the maximum file size."},
        {free + 1, FileLimitKind::Bytes, 1000,
         "Maximum disk space to use must be less than or equal to bytes available."},
        {0, FileLimitKind::Frames, 1000, "Maximum disk space to use must be greater than zero."},
    };
    for (const Case& c : cases) {
        const DiskSpaceDecision decision = DecideDiskSpace(c.maximum, 20 * kGB, c.kind, c.fileLimit);
        EXPECT_EQ(decision.refusal, c.refusal);
    }
}

TEST(DiskSpaceRule, LeavesFreeWhatTheSeriesMayNotTake) {
    // Files of 4 GB: twice that does not fit in 32 bits.
    const DiskSpaceDecision bySize = DecideDiskSpace(12.0 * kGB, 20 * kGB, FileLimitKind::Bytes, 0xF0000000);
    EXPECT_FALSE(bySize.refusal);
    EXPECT_THAT(bySize.notices, IsEmpty());
    EXPECT_EQ(bySize.freeFloor, 8.0 * kGB);

    // Files by frames are taken to be half the disk space: 9 GB each here.
    const DiskSpaceDecision byFrames = DecideDiskSpace(18.0 * kGB, 20 * kGB, FileLimitKind::Frames, 1000);
    EXPECT_EQ(byFrames.freeFloor, 2.0 * kGB);
    EXPECT_THAT(byFrames.notices, ElementsAre(HasSubstr("half the maximum disk space")));

    const DiskSpaceDecision everything = DecideDiskSpace(20.0 * kGB, 20 * kGB, FileLimitKind::Minutes, 5);
    EXPECT_THAT(everything.notices,
                ElementsAre(HasSubstr("half the maximum disk space"),
                            HasSubstr("Disk space specified is greater than what is available.")));
    EXPECT_EQ(everything.freeFloor, 20.0 * kGB);
}

}  // namespace
}  // namespace tamsor
