/*
 * Covers small services of the engine: file names and atomic saves, user folders, processor load,
 * version strings and row sorting. The save tests centre on CDraftFile, which puts its draft
 * beside the target. They fork a child that dies or waits while holding a draft, then check from
 * the parent which drafts a cleanup removes. Those checks look at the whole folder listing, so a
 * leftover shows whatever its name.
 */
#include <gmock/gmock.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "engine/base/cpu_usage.h"
#include "engine/base/file_utilities.h"
#include "engine/base/row_sort.h"
#include "engine/base/user_folders.h"
#include "engine/base/version_info.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

TEST(FileUtilitiesTest, TimeStampedFilesAreNewAndPrivateByDefault) {
    const fs::path first = MakeTimeStampedFileName("Capture", "tsq");
    EXPECT_THAT(first.filename().string(),
                testing::MatchesRegex("Capture[0-9A-F]{4}_..-..-[0-9]{4}_..-..-..\\.tsq"));
    EXPECT_TRUE(fs::exists(first));
    EXPECT_EQ(fs::status(first.parent_path()).permissions(), fs::perms::owner_all);
    EXPECT_NE(MakeTimeStampedFileName("Capture", "tsq"), first);
    EXPECT_TRUE(MakeTimeStampedFileName("", "tsq").empty());
    // first is a file, so no folder can exist below it and the result is an empty path.
    EXPECT_TRUE(MakeTimeStampedFileName("Capture", "tsq", first / "missing").empty());
}

TEST(FileUtilitiesTest, AtomicWriteGoesThroughLinksAndLeavesNoDraft) {
    const test::TempFolder folder;
    test::WriteFile(folder / "map", "a longer old text");
    fs::create_symlink("map", folder / "link");
    ASSERT_TRUE(WriteFileAtomically(folder / "link", "new"));
    EXPECT_EQ(ReadWholeFile(folder / "map"), "new");
    // The two entries are map and link; a draft left behind would be a third.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 2);
    EXPECT_FALSE(WriteFileAtomically(folder / "missing/map", "new"));
    EXPECT_EQ(ReadWholeFile(folder.Path()), std::nullopt);
}

std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, while ElementsAre compares position by position; the dot of
    // a draft's name sorts before letters.
    std::ranges::sort(names);
    return names;
}

// A process that saves over `target` and is killed with half of the new contents written.
void KillASaveHalfWay(const fs::path& target) {
    const pid_t child = ::fork();
    if (child == 0) {
        const CDraftFile draft(target);
        // SIGKILL lets no destructor run, so nothing cleans up after this write and the draft file
        // stays in the folder.
        test::WriteFile(draft.GetPath(), std::string(1 << 20, 'n'));
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
}

// The draft of a killed save goes at the next start or the next save into its folder; the old file stays.
TEST(FileUtilitiesTest, AKilledSaveLeavesOnlyTheOldFileOnceTheNextStartOrSaveHasRun) {
    // Either cleanup must do alone. The save is of another file, other.pcap, and is itself
    // discarded, so only its sweep of the folder can remove the killed draft.
    const std::pair<const char*, std::function<void(const fs::path&)>> cleanups[] = {
        {"start", [](const fs::path&) { RemoveStaleDraftsOfEarlierRuns(); }},
        {"save", [](const fs::path& folder) { CDraftFile(folder / "other.pcap").Discard(); }},
    };
    for (const auto& [when, cleanUp] : cleanups) {
        const test::TempFolder folder;
        test::WriteFile(folder / "calls.pcap", "old");
        KillASaveHalfWay(folder / "calls.pcap");
        ASSERT_THAT(FileNames(folder.Path()),
                    ElementsAre(testing::MatchesRegex("\\.saving[0-9A-F]{4}\\.tmp"), "calls.pcap"));
        cleanUp(folder.Path());
        EXPECT_THAT(FileNames(folder.Path()), ElementsAre("calls.pcap")) << when;
        EXPECT_EQ(ReadWholeFile(folder / "calls.pcap"), "old") << when;
    }
}

// The start of another session finds no draft in a folder that this run saved into and drops it from the
// list; a save killed there afterwards still leaves its draft for the next start to remove.
TEST(FileUtilitiesTest, TheNextStartFindsADraftLeftAfterAnotherStartHadSweptItsFolder) {
    const test::TempFolder folder;
    test::WriteFile(folder / "calls.pcap", "old");
    // Makes this process save into the folder once. The child forked below inherits its memory,
    // yet the child's own save must still get the folder swept at the next start.
    CDraftFile(folder / "calls.pcap").Discard();
    RemoveStaleDraftsOfEarlierRuns();
    KillASaveHalfWay(folder / "calls.pcap");
    ASSERT_EQ(FileNames(folder.Path()).size(), 2U);
    RemoveStaleDraftsOfEarlierRuns();
    EXPECT_THAT(FileNames(folder.Path()), ElementsAre("calls.pcap"));
    EXPECT_EQ(ReadWholeFile(folder / "calls.pcap"), "old");
}

// A draft that a running save writes is no stale one, whichever process holds it.
TEST(FileUtilitiesTest, TheDraftOfARunningSaveStays) {
    const test::TempFolder folder;
    // The child reports on ready that its draft exists and stays alive until done is closed, so
    // both cleanups run while the draft is in use.
    int ready[2];
    int done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(done[1]);
        const CDraftFile draft(folder / "calls.pcap");
        char byte = 0;
        static_cast<void>(::write(ready[1], &byte, 1));
        // No byte is ever sent: the read returns at end of file once the parent closes done[1],
        // which needs the child's own copy closed first.
        static_cast<void>(::read(done[0], &byte, 1));
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    const CDraftFile mine(folder / "mine.pcap");
    RemoveStaleDraftsOfEarlierRuns();
    RemoveStaleDrafts(folder.Path());
    // The child's draft and this process's own; neither target was ever created.
    EXPECT_EQ(FileNames(folder.Path()).size(), 2U);
    ::close(done[1]);
    ::waitpid(child, nullptr, 0);
    for (const int end : {ready[0], ready[1], done[0]}) {  // done[1] is closed above
        ::close(end);
    }
}

TEST(UserFoldersTest, DocumentsFolderIsTheOneTheDesktopNames) {
    const fs::path config = UserConfigFolder().parent_path() / "user-dirs.dirs";
    test::WriteFile(config, "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente/\"\n");
    EXPECT_EQ(GetMyDocumentsFolder(), fs::path(std::getenv("HOME")) / "Dokumente");
    EXPECT_TRUE(fs::is_directory(GetMyDocumentsFolder("Logs").value()));
    // Later tests in this process would otherwise read this setting too.
    fs::remove(config);
}

// Every test program runs with private user folders, so that no test reads or changes the user's own
// settings, caches or documents.
TEST(UserFoldersTest, TestsKeepToAScratchFolder) {
    // The real home comes from the user database, because HOME points into the scratch folder
    // here.
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    const fs::path realHome = fs::weakly_canonical(user->pw_dir);
    const fs::path scratch = fs::weakly_canonical(fs::temp_directory_path());
    for (const fs::path& folder : {UserConfigFolder(), UserCacheFolder(), PrivateTempFolder(),
                                   GetMyDocumentsFolder().value(), fs::path(std::getenv("HOME"))}) {
        const fs::path real = fs::weakly_canonical(folder);
        EXPECT_TRUE(real.string().starts_with(scratch.string() + "/tamsor-test-")) << real;
        if (realHome != "/") {
            EXPECT_FALSE(real.string().starts_with(realHome.string() + "/")) << real;
        }
    }
    EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
}

TEST(CpuUsageTest, MeasuresEachProcessorAndStopsAfterAFailure) {
    const test::TempFolder folder;
    test::WriteFile(folder / "stat", "cpu 9 9 9 9\ncpu0 100 0 0 100 0\ncpu1 0 0 0 0 0\nintr 5\n");
    CCpuUsage meter(folder / "stat");
    ASSERT_TRUE(meter.InitCpuUsage());
    const std::string later = "cpu 9 9 9 9\ncpu0 120 0 5 150 25\ncpu1 80 0 0 0 0\n";
    test::WriteFile(folder / "stat", later);
    // For cpu0 the counters grow by 20, 0, 5, 50 and 25, together 100; the last two are idle and
    // waiting time, so 25 percent is busy. cpu1 grows by 80 busy units of 80, hence 100. The
    // summary line cpu is left out.
    EXPECT_THAT(meter.GetCpuUsage().value(), ElementsAre(25, 100));
    fs::remove(folder / "stat");
    EXPECT_FALSE(meter.GetCpuUsage());
    // The file is readable again, but one failed measurement stops the meter for good.
    test::WriteFile(folder / "stat", later);
    EXPECT_FALSE(meter.GetCpuUsage());
}

TEST(VersionInfoTest, OnlyTheProductsModulesHaveVersions) {
    CVersionInfo info;
    ASSERT_TRUE(info.Open());
    EXPECT_EQ(info.GetValue("ProductName"), "Tamsor");
    EXPECT_EQ(GetVersionStrings("/opt/bin/TsqViewer").at(9).name, "ProductName");
    EXPECT_FALSE(info.Open("libc.so"));
    EXPECT_EQ(info.GetValue("ProductName"), "");
}

TEST(RowSortTest, TextsCompareAsUnsignedBytesAndTiesByEntryAndItem) {
    const RowSortKey keys[] = {{.text = "\xE9", .entryNumber = 1},
                               {.text = "a", .entryNumber = 3, .itemIndex = 1},
                               {.text = "a", .entryNumber = 3},
                               {.text = "a", .entryNumber = 2, .itemIndex = 5}};
    std::uint32_t indexes[] = {0, 1, 2, 3};
    SortRowIndexes(indexes, keys);
    // Entry 2 comes first among the three equal texts, then entry 3 without an item index before
    // the one with 1. The byte 0xE9 is 233 unsigned and sorts after 'a', 97; as a signed char it
    // would be negative and come first.
    EXPECT_THAT(indexes, ElementsAre(3, 2, 1, 0));
}

}  // namespace
}  // namespace tamsor
