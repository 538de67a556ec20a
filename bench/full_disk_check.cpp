// Fills a small file system during a save, a spill of the frame cache and a capture-only run, and
// checks each time that the user is told and that no earlier file is spoilt. Prints what the user was
// shown and what was found on the disk.
// Usage: full_disk_check FOLDER, where FOLDER lies on a file system of a few megabytes, such as
//   mount -t tmpfs -o size=2m tmpfs /mnt/full
// or full_disk_check --count CAPTURE..., which counts the frames of each file and says whether it is whole.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/base/file_utilities.h"
#include "engine/capture/files/capture_file.h"
#include "engine/capture/frame_database.h"
#include "tests/support/packets/rtp_packets.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Shows the user's messages on the standard output as they come.
class PrintingHost final : public CEngineHost {
public:
    // Registers itself as the engine's host for as long as it lives. Messages are collected in
    // texts_ and reach the output when PrintMessages takes them.
    PrintingHost() { Install(this); }
    ~PrintingHost() override { Install(nullptr); }

    void ShowMessage(const std::string& text, MessageSeverity, const std::string&) override {
        Record("message: " + text);
    }
    void PostCaptureToFileStop() override { Record("posted: stop capture to file"); }

    // Hands over the texts and leaves the list empty, so each check prints only what came up since
    // the last call. The result is built before the lock is released.
    std::vector<std::string> Take() {
        const std::lock_guard lock(mutex_);
        return std::move(texts_);
    }

private:
    void Record(const std::string& text) {
        // The lock lets the engine report from another thread while this one takes the texts.
        const std::lock_guard lock(mutex_);
        texts_.push_back(text);
    }

    std::mutex mutex_;
    std::vector<std::string> texts_;
};

const test::Host kFrom{"10.0.0.1", 20000};
const test::Host kTo{"10.0.0.2", 40000};

// RTP packets of 200 bytes of voice, each with its number in the time stamp.
void Feed(CFrameDatabase& database, std::uint32_t first, std::uint32_t count) {
    FrameBatch batch;
    for (std::uint32_t number = first; number < first + count; ++number) {
        test::RtpHeader header;
        header.sequenceNumber = static_cast<std::uint16_t>(number);
        // The time stamp holds the whole number, while the 16-bit sequence number above starts
        // again at 65,536. NumberIn reads it back.
        header.timestamp = number;
        const std::vector<std::uint8_t> voice(200, 0x55);
        batch.push_back(
            std::make_unique<CEthFrame>(test::UdpFrame(kFrom, kTo, test::RtpPacket(header, voice)),
                                        FrameTime{1'000 + number / 50, number % 50 * 20'000}));
        // Relies on InsertBatch leaving the batch empty, since the same one is filled again. The
        // call after the loop passes on the remainder, which is empty when the count is a multiple
        // of 1000.
        if (batch.size() == 1000) {
            database.GetQueue().InsertBatch(batch);
        }
    }
    database.GetQueue().InsertBatch(batch);
    // Gives the database up to 120 seconds to work through the queue, so that the caller looks at
    // settled results.
    database.IsIdle(120s);
}

std::uint32_t NumberIn(const CFrame& frame) {
    const std::span<const std::uint8_t> data = frame.GetData();
    // Skips 14 bytes of Ethernet, 20 of IPv4 and 8 of UDP header, then the 4 bytes before the RTP
    // time stamp. The stamp is big-endian: 00 00 01 2C is 300. This holds only for frames laid out
    // as Feed builds them.
    const std::uint8_t* stamp = data.data() + 42 + 4;
    return std::uint32_t{stamp[0]} << 24 | std::uint32_t{stamp[1]} << 16 | std::uint32_t{stamp[2]} << 8 |
           stamp[3];
}

// Frames in the file, or -1 when it does not read to its end.
int FramesIn(const fs::path& path) {
    CNativeCaptureFile file;
    if (file.OpenForReading(path) != FileErrorCode::None) {
        return -1;
    }
    int frames = 0;
    std::uint64_t end = 0;
    while (file.ReadNextFrame()) {
        ++frames;
        // Remembers where the last readable frame ends. If that is byte 2,500 of a file of 2,600,
        // a broken frame follows and the result is -1. A file without a readable frame gives 0,
        // whatever its size.
        end = file.GetPosition();
    }
    return end == fs::file_size(path) || frames == 0 ? frames : -1;
}

void PrintMessages(PrintingHost& host) {
    const std::vector<std::string> texts = host.Take();
    if (texts.empty()) {
        std::printf("  the user was told nothing\n");
    }
    for (std::string text : texts) {
        // Puts a message of several lines on one. The replacement holds no line break, so
        // searching from the start again comes to an end.
        for (std::size_t at; (at = text.find('\n')) != std::string::npos;) {
            text.replace(at, 1, " | ");
        }
        std::printf("  %s\n", text.c_str());
    }
}

// Saves a small capture, adds frames until it cannot fit and saves to the same path again. Passes
// when the second save reports an error, the first file still has the same bytes and nothing else
// lies in the folder.
bool CheckSave(PrintingHost& host, const fs::path& folder) {
    std::printf("save over an earlier file on a full disk\n");
    CFrameDatabase database;
    database.CreateStore(100'000, 100'000, 8192);
    database.StartCapture();
    // With its headers a frame has 254 bytes, so 2,000 frames take about 0.5 MB and fit. The
    // 22,000 of the second save need about 5.6 MB, more than the 2 MB of the example mount.
    Feed(database, 0, 2'000);
    const fs::path path = folder / "capture.tsq";
    const bool saved = database.SaveFile(path) == FileErrorCode::None;
    const std::optional<std::string> earlier = ReadWholeFile(path);
    std::printf("  first save of %u frames: %s, %zu bytes\n", database.GetStore().GetCount(),
                saved ? "done" : "FAILED", earlier ? earlier->size() : 0);
    PrintMessages(host);
    Feed(database, 2'000, 20'000);
    const FileErrorCode code = database.SaveFile(path);
    std::printf("  second save of %u frames gives code %d\n", database.GetStore().GetCount(),
                static_cast<int>(code));
    PrintMessages(host);
    const bool whole = ReadWholeFile(path) == earlier;
    // Has to be 1. A partly written file left behind by the failed save would raise it.
    const auto leftOver = std::distance(fs::directory_iterator(folder), {});
    std::printf("  earlier file %s, it loads %d frames; %ld file(s) in the folder\n",
                whole ? "unchanged" : "SPOILT", FramesIn(path), static_cast<long>(leftOver));
    database.Shutdown();
    // Frees the space for the checks that follow on the same file system.
    fs::remove(path);
    return saved && code != FileErrorCode::None && whole && leftOver == 1;
}

// Keeps 1,000 of 30,000 frames in memory, so the rest, about 7 MB, has to go to the cache on the
// small disk. Then reads back every frame the store claims to keep and compares the number inside
// with the one asked for.
bool CheckSpill(PrintingHost& host) {
    std::printf("spill of the frame cache on a full disk\n");
    CFrameDatabase database;
    constexpr std::uint32_t kInMemory = 1'000;
    database.CreateStore(100'000, kInMemory, 1'000);
    database.StartCapture();
    Feed(database, 0, 30'000);
    PrintMessages(host);
    const FrameRange kept = database.GetStore().GetKeptRange();
    std::uint32_t found = 0;
    std::uint32_t wrong = 0;
    FrameNumber firstMissing = kNoFrame;
    for (FrameNumber number = kept.first; number != kept.end; ++number) {
        if (const LayerHandle layer = database.GetStore().GetFrame(number)) {
            ++found;
            // Adds 1 when the frame's content belongs to another number.
            wrong += NumberIn(layer->GetFrame()) != number;
        } else if (firstMissing == kNoFrame) {
            firstMissing = number;
        }
    }
    std::printf("  %u of %u frames kept read back (%u wrong); the first lost is %u; %u in memory\n", found,
                kept.Size(), wrong, firstMissing, kInMemory);
    database.Shutdown();
    // Some frames must be missing, which shows that the disk did fill up: on a large disk all are
    // found and the check fails. At least as many as fit in memory must still be there, and none
    // may carry a wrong number.
    return found >= kInMemory && found < kept.Size() && wrong == 0;
}

bool CheckCaptureOnly(PrintingHost& host, const fs::path& folder) {
    std::printf("capture-only run onto a full disk\n");
    CFrameDatabase database;
    COfflineCaptureSettings& settings = database.GetCaptureToFileSettings();
    // The settings are the database's own, taken by reference, and are filled in before the
    // capture starts. The limit of 300,000 bytes splits the run into several files, so some are
    // complete before the disk is full.
    settings.folder = folder;
    settings.fileLimitKind = FileLimitKind::Bytes;
    settings.fileLimit = 300'000;
    database.SetCaptureMode(CaptureMode::CaptureToFiles);
    database.StartCapture();
    Feed(database, 0, 30'000);
    // Waits at most 2 seconds, 200 times 10 ms, for the waiting frames to be written, and goes on
    // sooner once none are left.
    for (int i = 0; i < 200 && settings.framesWaiting != 0; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    database.StopCapture();
    PrintMessages(host);
    bool whole = true;
    int frames = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const int count = FramesIn(entry.path());
        std::printf("  %s: %ju bytes, %d frames\n", entry.path().filename().c_str(),
                    static_cast<std::uintmax_t>(entry.file_size()), count);
        // A damaged file or one with another extension, such as an unfinished one, fails the
        // check. The -1 of a damaged file also lowers the sum below, but by then the result is
        // already settled.
        whole = whole && count >= 0 && entry.path().extension() == ".tsq";
        frames += count;
    }
    std::printf("  %d frames in whole files, %u counted as written\n", frames, settings.framesWritten.load());
    database.Shutdown();
    // The frames found on the disk must match the number reported as written, so a frame that was
    // counted but lost is noticed.
    return whole && frames == static_cast<int>(settings.framesWritten);
}

}  // namespace
}  // namespace tamsor

int main(int argc, char** argv) {
    using namespace tamsor;
    // Needs at least one file after the option. All files are read even after a damaged one, and
    // the exit code is 1 if any was damaged.
    if (argc > 2 && std::string_view(argv[1]) == "--count") {
        // For files written elsewhere, such as by the program's capture-only window.
        bool whole = true;
        for (int i = 2; i < argc; ++i) {
            const int frames = FramesIn(argv[i]);
            std::printf("%s: %d frames%s\n", argv[i], frames, frames < 0 ? " (damaged)" : "");
            whole = whole && frames >= 0;
        }
        return whole ? 0 : 1;
    }
    if (argc != 2) {
        std::fprintf(stderr,
                     "usage: full_disk_check FOLDER (on a file system of a few megabytes)\n"
                     "       full_disk_check --count CAPTURE...\n");
        return 2;
    }
    const fs::path root = argv[1];
    // The frame cache goes to the user's cache folder.
    const fs::path cache = root / "cache";
    // Each check has a folder of its own, because two of them judge everything they find there.
    // All three share the small file system.
    const fs::path saves = root / "saves";
    const fs::path series = root / "series";
    for (const fs::path& folder : {cache, saves, series}) {
        fs::create_directories(folder);
    }
    fs::permissions(cache, fs::perms::owner_all);
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    PrintingHost host;
    // Each result is stored first, so a failed check does not keep the later ones from running, as
    // joining the calls with && would. The saves go first, while the disk still has room for the
    // first one.
    const bool save = CheckSave(host, saves);
    const bool spill = CheckSpill(host);
    const bool captureOnly = CheckCaptureOnly(host, series);
    std::printf("\nsave %s, spill %s, capture-only %s\n", save ? "sound" : "FAULTY",
                spill ? "sound" : "FAULTY", captureOnly ? "sound" : "FAULTY");
    return save && spill && captureOnly ? 0 : 1;
}
