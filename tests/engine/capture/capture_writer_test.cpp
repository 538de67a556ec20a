#include <gmock/gmock.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <numeric>

#include "engine/base/traffic_statistics.h"
#include "engine/capture/files/capture_file.h"
#include "engine/capture/files/file_error.h"
#include "engine/capture/writer/offline_capture_writer.h"
#include "tests/support/engine/recording_host.h"
#include "tests/support/packets/network_packets.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

const test::Host kAlice("10.0.0.1", 5060);
const test::Host kBob("10.0.0.2", 5060);

// The capture files of the folder.
std::vector<fs::path> CaptureFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".tsq") {
            files.push_back(entry.path());
        }
    }
    return files;
}

// Frames of each capture file, oldest first; -1 for a file that does not load to its end.
std::vector<int> FramesPerFile(const fs::path& folder) {
    std::vector<fs::path> files = CaptureFiles(folder);
    // The names differ in random digits; the order of writing is the order of modification.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return fs::last_write_time(a) < fs::last_write_time(b);
    });
    std::vector<int> counts;
    for (const fs::path& path : files) {
        CNativeCaptureFile file;
        int count = file.OpenForReading(path) == FileErrorCode::None ? 0 : -1;
        while (count >= 0 && file.ReadNextFrame()) {
            ++count;
        }
        counts.push_back(file.GetErrorText().empty() ? count : -1);
    }
    return counts;
}

class CaptureWriter : public testing::Test {
protected:
    CaptureWriter() {
        settings.folder = folder.Path();
        settings.fileLimitKind = FileLimitKind::Frames;
        settings.fileLimit = 100;
    }

    // Runs a capture of that many frames of the given payload size, in batches of 50, to its end.
    void Capture(int frames, std::size_t payloadBytes = 20) {
        COfflineCaptureWriter writer(queue, statistics, settings, 50);
        writer.Start();
        FrameBatch batch;
        for (int i = 0; i < frames; ++i) {
            batch.push_back(
                std::make_unique<CEthFrame>(test::UdpFrame(kAlice, kBob, std::string(payloadBytes, 'x')),
                                            FrameTime{1, static_cast<std::uint32_t>(i)}));
            // Files written in the same second are told apart by their modification times.
            if (i % 100 == 99) {
                queue.InsertBatch(batch);
                ASSERT_TRUE(queue.WaitUntilIdle(60s));
                std::this_thread::sleep_for(10ms);
            }
        }
        queue.InsertBatch(batch);
        ASSERT_TRUE(queue.WaitUntilIdle(60s));
        // Only a partial batch is left for the stop to write.
        WaitUntilWaiting(static_cast<std::uint32_t>(frames % 50));
        writer.Stop(CFrameProcessorBase::Waiting::Keep);
    }

    void WaitUntilWaiting(std::uint32_t frames) {
        for (int i = 0; i < 6000 && settings.framesWaiting > frames; ++i) {
            std::this_thread::sleep_for(10ms);
        }
    }

    test::RecordingHost host;
    test::TempFolder folder;
    CEventQueue queue;
    CTrafficStatistics statistics;
    COfflineCaptureSettings settings;
};

TEST_F(CaptureWriter, StartsANewFileAtEachLimitAndStopsAfterTheFilesAskedFor) {
    struct Case {
        StopKind stop;
        std::uint32_t stopValue;
        std::vector<int> files;
        std::vector<std::string> posted;
    };
    const Case cases[] = {
        {StopKind::None, COfflineCaptureSettings::kNoStopValue, {100, 100, 50}, {}},
        {StopKind::Files, 2, {100, 100}, {"stop capture to file"}},
        {StopKind::Frames, 120, {100, 100, 50}, {"stop capture to file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.stop));
        const test::TempFolder series;
        settings.folder = series.Path();
        settings.stopKind = c.stop;
        settings.stopValue = c.stopValue;
        Capture(250);
        EXPECT_EQ(FramesPerFile(series.Path()), c.files);
        EXPECT_EQ(host.Take(), c.posted);
        EXPECT_EQ(settings.filesWritten, c.files.size());
        EXPECT_EQ(settings.framesReceived, 250u);
        EXPECT_EQ(settings.framesWaiting, 0u);
    }
}

TEST_F(CaptureWriter, FilesLimitedBySizeCloseAfterTheFrameThatReachesTheLimit) {
    settings.fileLimitKind = FileLimitKind::Bytes;
    settings.fileLimit = 1000;
    Capture(30);
    // Records of 82 bytes: the 13th passes the limit and ends the file.
    EXPECT_THAT(FramesPerFile(folder.Path()), testing::UnorderedElementsAre(13, 13, 4));
}

TEST_F(CaptureWriter, MakesRoomByDeletingOnlyOlderFilesOfItsOwnRun) {
    test::WriteFile(folder / "earlier run.tsq", "kept");
    settings.minimumFreeBytes = 1e18;
    Capture(450);
    // The newest finished file stays beside the one being written.
    EXPECT_EQ(FramesPerFile(folder.Path()), (std::vector<int>{-1, 100, 50}));
    EXPECT_EQ(test::ReadFile(folder / "earlier run.tsq"), "kept");
    EXPECT_EQ(settings.filesWritten, 2u);
    EXPECT_TRUE(fs::exists(settings.OldestFile()));
}

TEST_F(CaptureWriter, AFolderThatTakesNoFileStopsTheCaptureWithAMessage) {
    settings.folder = folder / "missing";
    Capture(60);
    const std::vector<std::string> posted = host.Take();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_THAT(posted[0], HasSubstr(std::string(GetFileErrorText(FileErrorCode::UnableToCreate))));
    EXPECT_EQ(posted[1], "stop capture to file");
    EXPECT_EQ(settings.framesWritten, 0u);
}

TEST_F(CaptureWriter, AFolderThatVanishesCountsAsNoShortageOfSpace) {
    settings.folder = folder / "series";
    fs::create_directory(settings.folder);
    settings.minimumFreeBytes = 1;
    COfflineCaptureWriter writer(queue, statistics, settings, 50);
    writer.Start();
    const auto insert = [&](int frames) {
        FrameBatch batch;
        for (int i = 0; i < frames; ++i) {
            batch.push_back(std::make_unique<CEthFrame>(test::UdpFrame(kAlice, kBob, "x"), FrameTime{1, 0}));
        }
        queue.InsertBatch(batch);
        ASSERT_TRUE(queue.WaitUntilIdle(60s));
        WaitUntilWaiting(0);
    };
    insert(150);
    fs::remove_all(settings.folder);
    insert(100);
    writer.Stop(CFrameProcessorBase::Waiting::Keep);
    const std::vector<std::string> posted = host.Take();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_THAT(posted[0], HasSubstr(std::string(GetFileErrorText(FileErrorCode::UnableToCreate))));
    // The two files of the run are still its files, the first the oldest.
    EXPECT_EQ(settings.filesWritten, 2u);
    EXPECT_NE(settings.OldestFile(), settings.CurrentFile());
}

TEST_F(CaptureWriter, AFullDiskStopsTheCaptureAndSpoilsNoFile) {
    struct Case {
        const char* when;
        std::uint32_t framesPerFile;
        std::size_t diskBytes;
        std::vector<int> framesKept;
    };
    // Batches of 50 frames; the first 100 frames are small, the rest large.
    const Case cases[] = {
        // The second file's larger frames overflow the disk in its second batch.
        {"while a batch is written", 100, 30000, {100, 50}},
        // The end of the first file, written as it is closed at its limit, does not fit.
        {"as a file is closed at its limit", 120, 12000, {100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        for (const fs::path& file : CaptureFiles(folder.Path())) {
            fs::remove(file);
        }
        settings.fileLimit = c.framesPerFile;
        COfflineCaptureWriter writer(queue, statistics, settings, 50);
        writer.Start();
        FrameBatch batch;
        for (int i = 0; i < 300; ++i) {
            batch.push_back(std::make_unique<CEthFrame>(
                test::UdpFrame(kAlice, kBob, std::string(i < 100 ? 20 : 400, 'x')), FrameTime{1, 0}));
        }
        {
            const test::FileSizeLimit disk(c.diskBytes);
            queue.InsertBatch(batch);
            ASSERT_TRUE(queue.WaitUntilIdle(60s));
            WaitUntilWaiting(0);
            writer.Stop(CFrameProcessorBase::Waiting::Keep);
        }
        const std::vector<std::string> posted = host.Take();
        ASSERT_EQ(posted.size(), 2u);
        EXPECT_THAT(posted[0], HasSubstr(std::string(GetFileErrorText(FileErrorCode::UnableToSave))));
        EXPECT_THAT(posted[0], HasSubstr(std::generic_category().message(EFBIG)));
        EXPECT_EQ(posted[1], "stop capture to file");
        EXPECT_THAT(FramesPerFile(folder.Path()), testing::UnorderedElementsAreArray(c.framesKept));
        EXPECT_EQ(settings.framesWritten,
                  static_cast<std::uint32_t>(std::accumulate(c.framesKept.begin(), c.framesKept.end(), 0)));
        CNativeCaptureFile oldest;
        ASSERT_EQ(oldest.OpenForReading(settings.OldestFile()), FileErrorCode::None);
        int frames = 0;
        while (oldest.ReadNextFrame()) {
            ++frames;
        }
        EXPECT_EQ(frames, 100);
    }
}

// Where the writer below writes. Set, it is run as a program of its own that the next test kills.
constexpr char kKilledWriterFolder[] = "TAMSOR_KILLED_WRITER_FOLDER";

// Writes until it is killed: files of 3000 frames, in batches larger than the file buffer. It runs only
// for the next test, as a fresh process: a fork of this process, whose earlier tests have left threads
// behind, could not start threads of its own under the thread sanitizer.
TEST_F(CaptureWriter, WritesUntilKilledAsTheProgramOfTheNextTest) {
    const char* target = std::getenv(kKilledWriterFolder);
    if (target == nullptr) {
        GTEST_SKIP() << "runs only as the writer that ARunKilledAtAnyMomentLeavesFilesThatLoad kills";
    }
    settings.folder = target;
    settings.fileLimit = 3000;
    COfflineCaptureWriter writer(queue, statistics, settings, 1000);
    writer.Start();
    for (std::uint32_t i = 0;; ++i) {
        FrameBatch batch;
        batch.push_back(std::make_unique<CEthFrame>(
            test::UdpFrame(kAlice, kBob, std::string(100 + i % 900, 'x')), FrameTime{1, i}));
        queue.InsertBatch(batch);
    }
}

TEST_F(CaptureWriter, ARunKilledAtAnyMomentLeavesFilesThatLoad) {
    const std::string program = fs::read_symlink("/proc/self/exe").string();
    const std::string arguments[] = {
        program, "--gtest_filter=CaptureWriter.WritesUntilKilledAsTheProgramOfTheNextTest"};
    char* argv[] = {const_cast<char*>(arguments[0].c_str()), const_cast<char*>(arguments[1].c_str()),
                    nullptr};
    ::setenv(kKilledWriterFolder, folder.Path().c_str(), 1);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ);
    ::unsetenv(kKilledWriterFolder);
    ASSERT_EQ(spawned, 0);
    // Killed while the third file is being written.
    for (int i = 0; i < 6000 && CaptureFiles(folder.Path()).size() < 3; ++i) {
        std::this_thread::sleep_for(1ms);
    }
    std::this_thread::sleep_for(3ms);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // A write cut short by the kill may leave part of a record at the end of the newest file; all
    // before it loads.
    std::vector<int> whole;
    int cutShort = 0;
    for (const fs::path& path : CaptureFiles(folder.Path())) {
        CNativeCaptureFile file;
        ASSERT_EQ(file.OpenForReading(path), FileErrorCode::None) << path;
        int frames = 0;
        while (file.ReadNextFrame()) {
            ++frames;
        }
        file.GetErrorText().empty() ? whole.push_back(frames) : void(++cutShort);
    }
    EXPECT_LE(cutShort, 1);
    EXPECT_GE(whole.size() + cutShort, 3u);
    EXPECT_GE(std::count(whole.begin(), whole.end(), 3000), 2);
}

}  // namespace
}  // namespace tamsor
