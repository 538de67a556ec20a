/*
 * Collects frames into batches and writes them to a rolling series of files. ProcessFrame fills
 * the current batch; HandOnBatch queues it when full, or the writer thread takes it once it is old
 * enough. The writer then writes, flushes and, at the file limit, moves to a new file. batchMutex_
 * guards the batches, while the file state belongs to the writer thread until Stop has joined it.
 * The first failure cuts the file back to its last flushed state and asks for the stop.
 */
#include "engine/capture/writer/offline_capture_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <optional>
#include <random>

#include "engine/base/engine_host.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;

using namespace std::chrono_literals;

// Stopping waits this long before it shows how many frames are still to be written.
constexpr auto kQuietDrain = 1000ms;
constexpr auto kProgressInterval = 100ms;
constexpr auto kWatchInterval = 1s;
// This is both the writer's longest wait and the age at which it takes a partial batch. A frame
// that arrives just after a wait began is 499 ms old at the first wake-up and is taken at the
// second, so it waits just under a second.
constexpr auto kPartialBatchAge = 500ms;

std::int64_t Now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::uint32_t WholeMinutesSince(std::int64_t start) {
    const std::int64_t seconds = Now() - start;
    // Whole minutes only: 119 seconds give 1 and 120 give 2. A clock set back gives 0; without the
    // check, a difference of -60 would turn into a huge unsigned number and meet any limit.
    return seconds > 0 ? static_cast<std::uint32_t>(seconds / 60) : 0;
}

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::array<char, 64> stamp{};
    std::strftime(stamp.data(), stamp.size(), "_%m-%d-%Y_%H-%M-%S", &local);
    return stamp.data();
}

std::string HexDigits(unsigned value) {
    std::array<char, 8> digits{};
    // Only the low 16 bits count, so the numbers run in a ring: after FFFF comes 0000.
    std::snprintf(digits.data(), digits.size(), "%04X", value % 0x10000);
    return digits.data();
}

// Gives the file the name, unless something already has it.
bool MoveIntoPlace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // File systems that cannot rename without replacing can still link exclusively.
    if ((errno == EINVAL || errno == ENOSYS) && ::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    // The callers read errno after this, so nothing may come between the failed call and the
    // return.
    return false;
}

// Creates FOLDER/PREFIXhhhh_MM-DD-YYYY_HH-MM-SS.tsq with its header, or gives an empty path. The file is
// written under a hidden name first and appears under its own only with a whole header, and never in
// place of a file that another run or another user has.
fs::path CreateSeriesFile(CNativeCaptureFile& file, const fs::path& folder, const std::string& prefix,
                          int& error) {
    // One attempt for each four-digit hex number; the random start makes a clash on the first try
    // unlikely.
    constexpr unsigned kAttempts = 0x10000;
    const unsigned first = std::random_device()();
    fs::path draft;
    for (unsigned attempt = 0; attempt < kAttempts && !file.IsOpen(); ++attempt) {
        draft = (folder / ".").concat(prefix).concat(HexDigits(first + attempt)).concat(".part");
        // A name already taken only moves on to the next number. Any other error would meet the
        // next name too, so it ends the search.
        if (file.OpenForWriting(draft, CSerialFile::Mode::CreateNew) != FileErrorCode::None &&
            errno != EEXIST) {
            break;
        }
    }
    // The flush comes before the rename, so that a header that cannot be written is noticed while
    // the file still has its hidden name.
    if (!file.IsOpen() || !file.Flush()) {
        error = file.IsOpen() ? file.GetErrorNumber() : errno;
        file.Close();
        std::error_code ignored;
        fs::remove(draft, ignored);
        return {};
    }
    const std::string stamp = TimeStamp();
    for (unsigned attempt = 0; attempt < kAttempts; ++attempt) {
        const fs::path path =
            (folder / "").concat(prefix).concat(HexDigits(first + attempt)).concat(stamp).concat(".tsq");
        // The file stays open through the rename; its descriptor follows the file, so later frames
        // go to the new name.
        if (MoveIntoPlace(draft, path)) {
            return path;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    // The error number is saved first, since closing and removing may change errno.
    error = errno;
    file.Close();
    std::error_code ignored;
    fs::remove(draft, ignored);
    return {};
}

// Nothing when the folder's file system cannot be asked, which is no reason to delete a file.
std::optional<std::uint64_t> FreeBytes(const fs::path& folder) {
    std::error_code error;
    const fs::space_info space = fs::space(folder, error);
    // This is the space an ordinary process may use, which can be less than all that is free.
    return error ? std::nullopt : std::optional(space.available);
}

}  // namespace

COfflineCaptureWriter::COfflineCaptureWriter(CEventQueue& queue, CTrafficStatistics& statistics,
                                             COfflineCaptureSettings& settings, std::uint32_t batchSize)
    : CFrameProcessorBase(queue, statistics),
      settings_(settings),
      batchSize_(std::max<std::uint32_t>(batchSize, 1)) {}

COfflineCaptureWriter::~COfflineCaptureWriter() {
    // The threads use this object's members, so they must end before those are destroyed.
    COfflineCaptureWriter::Stop(Waiting::Destroy);
}

void COfflineCaptureWriter::Start() {
    if (IsRunning()) {
        return;
    }
    settings_.SetOldestFile({});
    settings_.filesWritten = 0;
    settings_.framesWaiting = 0;
    settings_.framesWritten = 0;
    settings_.framesReceived = 0;
    folder_ = settings_.folder;
    filePrefix_ = settings_.filePrefix;
    fileLimitKind_ = settings_.fileLimitKind;
    fileLimit_ = settings_.fileLimit;
    minimumFreeBytes_ = settings_.minimumFreeBytes;
    stopKind_ = settings_.stopKind;
    stopValue_ = settings_.stopValue;
    settings_.startTime = Now();
    // This only asks for a file. WriteFrame opens it with the first frame, so a run without frames
    // creates none.
    newFile_ = true;
    failed_ = false;
    // Only files of this run may make room for later ones.
    fileList_.clear();
    // The state above is set before the threads exist, so it needs no lock. The base stage starts
    // last, when the writer is there to take its batches.
    writer_ = std::jthread([this](const std::stop_token& stop) { WriterThread(stop); });
    if (stopKind_ == StopKind::Minutes) {
        watcher_ = std::jthread([this](const std::stop_token& stop) { WatcherThread(stop); });
    }
    CFrameProcessorBase::Start();
}

void COfflineCaptureWriter::Stop(Waiting waiting) {
    // The run is wound up in the order in which frames pass through it: first the stage, then the
    // writer once its queue is empty, and last the watcher.
    CFrameProcessorBase::Stop(waiting);
    if (writer_.joinable()) {
        WaitUntilWritten();
        // The wait lets the interface's events through, and one of them may have stopped the run already.
        if (writer_.joinable()) {
            // The request wakes the writer from its wait, but its loop still goes on until no
            // batch is queued.
            writer_.request_stop();
            writer_.join();
            // With the writer joined, this thread may touch the file. Closing can still fail, and
            // Fail then cuts and reports as usual.
            newFile_ = false;
            CloseFile();
        }
    }
    if (watcher_.joinable()) {
        watcher_.request_stop();
        watcher_.join();
    }
    const std::lock_guard lock(batchMutex_);
    batches_.clear();
    currentBatch_.clear();
    settings_.framesWaiting = 0;
}

void COfflineCaptureWriter::ProcessFrame(std::unique_ptr<CFrame> frame) {
    const std::uint32_t received = ++settings_.framesReceived;
    bool full = false;
    try {
        const std::lock_guard lock(batchMutex_);
        if (currentBatch_.empty()) {
            currentBatch_.reserve(batchSize_);
            batchStarted_ = std::chrono::steady_clock::now();
        }
        currentBatch_.push_back(std::move(frame));
        full = currentBatch_.size() >= batchSize_;
    } catch (const std::bad_alloc&) {
        // Without memory the frame is lost, and the run is asked to end rather than go on with
        // gaps.
        RequestStop();
        return;
    }
    ++settings_.framesWaiting;
    // HandOnBatch takes the mutex itself, so it is called only after the lock above is released.
    // If the writer took the batch in between, it finds nothing and returns.
    if (full) {
        HandOnBatch();
    }
    // The frame that reaches the limit is already in a batch by now, so it is part of the capture.
    if (stopKind_ == StopKind::Frames && received >= stopValue_) {
        RequestStop();
    }
}

void COfflineCaptureWriter::Flush() {
    HandOnBatch();
}

void COfflineCaptureWriter::HandOnBatch() {
    {
        const std::lock_guard lock(batchMutex_);
        if (currentBatch_.empty()) {
            return;
        }
        batches_.push_back(std::move(currentBatch_));
        // A moved-from vector has no promised content, so the batch is set to a new, empty one.
        currentBatch_ = Batch();
    }
    // Notified after the lock is released, so the woken writer does not run straight into a held
    // mutex.
    batchReady_.notify_one();
}

void COfflineCaptureWriter::WriterThread(const std::stop_token& stop) {
    std::unique_lock lock(batchMutex_);
    while (!stop.stop_requested() || !batches_.empty()) {
        // On a quiet line a batch fills slowly; what came is written within a moment all the same.
        batchReady_.wait_for(lock, stop, kPartialBatchAge, [this] { return !batches_.empty(); });
        if (batches_.empty() && !currentBatch_.empty() &&
            std::chrono::steady_clock::now() - batchStarted_ >= kPartialBatchAge) {
            batches_.push_back(std::move(currentBatch_));
            currentBatch_ = Batch();
        }
        if (batches_.empty()) {
            continue;
        }
        Batch batch = std::move(batches_.front());
        batches_.pop_front();
        // Set under the same lock as the removal. Otherwise WaitUntilWritten could see an empty
        // queue and take the run for finished while this batch is still being written.
        batchesInHand_ = 1;
        // The lock is not held during disk work, so the worker can go on filling batches however
        // slow the disk is.
        lock.unlock();
        const auto count = static_cast<std::uint32_t>(batch.size());
        WriteBatch(batch);
        // Frames skipped after a failure leave the count as well, so the progress display still
        // moves to its end.
        settings_.framesWaiting -= count;
        lock.lock();
        batchesInHand_ = 0;
        allWritten_.notify_all();
    }
}

void COfflineCaptureWriter::WatcherThread(const std::stop_token& stop) {
    std::mutex mutex;
    std::condition_variable_any never;
    std::unique_lock lock(mutex);
    // The predicate is always false, so this is a sleep of one second that a stop request cuts
    // short.
    while (!never.wait_for(lock, stop, kWatchInterval, [] { return false; }) && !stop.stop_requested()) {
        if (WholeMinutesSince(settings_.startTime) >= stopValue_) {
            // The watcher can only ask: Stop joins this thread, and a thread cannot join itself.
            RequestStop();
        }
    }
}

void COfflineCaptureWriter::WaitUntilWritten() {
    std::unique_lock lock(batchMutex_);
    const auto written = [this] { return batches_.empty() && batchesInHand_ == 0; };
    if (allWritten_.wait_for(lock, kQuietDrain, written)) {
        return;
    }
    // The window is handled without the lock. The writer needs the mutex to finish, and an event
    // let through by PeekAndPump may enter Stop, which locks it again.
    lock.unlock();
    std::unique_ptr<CProgress> progress =
        CEngineHost::Current().CreateProgress("Processing Remaining Frames...", {});
    progress->ShowCancelButton(false);
    std::uint32_t mostWaiting = 0;
    lock.lock();
    while (!allWritten_.wait_for(lock, kProgressInterval, written)) {
        lock.unlock();
        const std::uint32_t waiting = settings_.framesWaiting;
        // The highest count seen is the full range. If 400 frames were waiting and 100 still are,
        // the bar stands at 300 of 400; the difference cannot fall below zero.
        mostWaiting = std::max(mostWaiting, waiting);
        std::array<char, 96> text{};
        std::snprintf(text.data(), text.size(), "Number of Frames: %lu (%lu)",
                      static_cast<unsigned long>(settings_.framesWritten.load()),
                      static_cast<unsigned long>(waiting));
        progress->SetText(text.data());
        progress->SetRange(0, mostWaiting);
        progress->SetPos(mostWaiting - waiting);
        progress->PeekAndPump();
        lock.lock();
    }
}

void COfflineCaptureWriter::WriteBatch(Batch& batch) {
    for (auto& frame : batch) {
        WriteFrame(*frame);
        // Each frame is freed as soon as it is written, so a large batch gives back its memory
        // step by step.
        frame.reset();
    }
    // What reached the disk is never lost to a later failure.
    FlushFile();
}

// After a failure the file is cut back to what was flushed last, which ends after a whole record.
void COfflineCaptureWriter::FlushFile() {
    if (file_.IsOpen() && !failed_) {
        if (file_.Flush()) {
            MarkDurable();
        } else {
            Fail(FileErrorCode::UnableToSave, currentPath_);
        }
    }
}

void COfflineCaptureWriter::WriteFrame(const CFrame& frame) {
    // The order matters: after a failure no new file is tried. The last test drops frames that
    // come after the final file was closed.
    if (failed_ || (newFile_ && !OpenNextFile()) || !file_.IsOpen()) {
        return;
    }
    const std::uint32_t bytes = file_.WriteAnyFrame(frame);
    if (file_.Failed()) {
        Fail(FileErrorCode::UnableToSave, currentPath_);
        return;
    }
    settings_.bytesInFile += bytes;
    ++settings_.framesWritten;
    ++settings_.framesInFile;
    // The limit is checked after the write, so a file may pass it by part of a frame: with a limit
    // of 500000, 499900 bytes and a frame of 300 end at 500200. The next file is opened only when
    // another frame comes.
    newFile_ = FileLimitReached();
    if (newFile_ && stopKind_ == StopKind::Files && settings_.filesWritten >= stopValue_) {
        CloseFile();
        // With no file open and none asked for, WriteFrame ignores whatever is still queued.
        newFile_ = false;
        RequestStop();
    }
}

// This runs only after a frame is written, so on a quiet line a file can stay open beyond its
// minutes. A limit of 0 gives every frame a file of its own.
bool COfflineCaptureWriter::FileLimitReached() const {
    switch (fileLimitKind_) {
    case FileLimitKind::Bytes:
        return settings_.bytesInFile >= fileLimit_;
    case FileLimitKind::Frames:
        return settings_.framesInFile >= fileLimit_;
    case FileLimitKind::Minutes:
        return WholeMinutesSince(settings_.fileStartTime) >= fileLimit_;
    }
    return false;
}

bool COfflineCaptureWriter::OpenNextFile() {
    CloseFile();
    // Closing the previous file may have failed just now, and then the series must not go on.
    if (failed_) {
        return false;
    }
    MakeRoom();
    // The old file's size must not be used to cut the new one; a size of 0 marks a file without a
    // finished header.
    durable_ = {};
    int error = 0;
    const fs::path path = CreateSeriesFile(file_, folder_, filePrefix_, error);
    if (path.empty()) {
        Fail(FileErrorCode::UnableToCreate, folder_, error);
        return false;
    }
    currentPath_ = path;
    newFile_ = false;
    ++settings_.filesWritten;
    settings_.framesInFile = 0;
    settings_.bytesInFile = 0;
    fileList_.push_back(path);
    if (settings_.OldestFile().empty()) {
        settings_.SetOldestFile(path.string());
    }
    settings_.SetCurrentFile(path.string());
    settings_.fileStartTime = Now();
    MarkDurable();
    return true;
}

void COfflineCaptureWriter::MarkDurable() {
    // Call this only when all data up to the current position is flushed, since Fail cuts the file
    // to exactly this size.
    durable_ = {file_.GetPosition(), settings_.framesWritten, settings_.framesInFile, settings_.bytesInFile};
}

void COfflineCaptureWriter::MakeRoom() {
    std::optional<std::uint64_t> available;
    // The oldest files go first, and the newest finished one is kept even if space stays short.
    // Each pass shortens the list, so the loop ends even when a file cannot be removed.
    while (fileList_.size() > 1 && (available = FreeBytes(folder_)) &&
           static_cast<double>(*available) < minimumFreeBytes_) {
        std::error_code ignored;
        fs::remove(fileList_.front(), ignored);
        fileList_.pop_front();
        --settings_.filesWritten;
        settings_.SetOldestFile(fileList_.front().string());
    }
}

// Closing writes what is still buffered, and that may not fit either.
void COfflineCaptureWriter::CloseFile() {
    if (!file_.IsOpen()) {
        return;
    }
    // A failed close may leave the file no longer open, so this flag tells Fail that there is
    // still something to cut.
    cutPending_ = true;
    if (file_.Close()) {
        cutPending_ = false;
    } else if (!failed_) {
        Fail(FileErrorCode::UnableToSave, currentPath_);
    }
}

// What did not reach the disk is cut off, so the file ends after its last whole batch; a file that
// never got its header goes. The capture stops.
void COfflineCaptureWriter::Fail(FileErrorCode code, const fs::path& path, int error) {
    // Only the first failure is handled and reported; the flag stays set until the next Start.
    if (std::exchange(failed_, true)) {
        return;
    }
    if (file_.IsOpen() || cutPending_) {
        error = error != 0 ? error : file_.GetErrorNumber();
        // The file is closed before it is cut, so that no buffered bytes are written behind the
        // new end.
        file_.Close();
        std::error_code ignored;
        if (durable_.size == 0) {
            fs::remove(currentPath_, ignored);
        } else {
            fs::resize_file(currentPath_, durable_.size, ignored);
        }
        // The counters go back with the file: if 1000 frames were flushed and 40 more written
        // since, the count returns to 1000.
        settings_.framesWritten = durable_.framesWritten;
        settings_.framesInFile = durable_.framesInFile;
        settings_.bytesInFile = durable_.bytesInFile;
        cutPending_ = false;
    }
    ReportFileError(code, DescribeFileError(code, path, error));
    RequestStop();
}

}  // namespace tamsor
