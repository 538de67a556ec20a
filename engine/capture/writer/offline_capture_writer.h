// The processing stage of capture-only mode: it decodes nothing and writes every frame into a rolling
// series of capture files. The stage's worker collects frames into batches; a writer thread writes them,
// and a watcher thread asks for the stop when the capture has run its minutes.
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/capture/files/capture_file.h"
#include "engine/capture/pipeline/frame_processor_base.h"
#include "engine/capture/writer/offline_capture_settings.h"

namespace tamsor {

class COfflineCaptureWriter final : public CFrameProcessorBase {
public:
    // The settings outlive the writer. A batch size of 0 counts as 1.
    COfflineCaptureWriter(CEventQueue& queue, CTrafficStatistics& statistics,
                          COfflineCaptureSettings& settings, std::uint32_t batchSize);
    ~COfflineCaptureWriter() override;

    void Start() override;
    // Writes every frame handed on so far before it returns, behind a progress window when that takes a
    // while.
    void Stop(Waiting waiting) override;

protected:
    void ProcessFrame(std::unique_ptr<CFrame> frame) override;
    void Flush() override;

private:
    using Batch = std::vector<std::unique_ptr<CFrame>>;

    void HandOnBatch();
    void WriterThread(const std::stop_token& stop);
    void WatcherThread(const std::stop_token& stop);
    void WriteBatch(Batch& batch);
    void WriteFrame(const CFrame& frame);
    void FlushFile();
    bool OpenNextFile();
    void MakeRoom();
    bool FileLimitReached() const;
    // The error number, when there is one, says why.
    void Fail(FileErrorCode code, const std::filesystem::path& path, int error = 0);
    void MarkDurable();
    void CloseFile();
    void WaitUntilWritten();

    COfflineCaptureSettings& settings_;
    const std::size_t batchSize_;

    // Copied from the settings at the start of a run, which the window may edit meanwhile.
    std::filesystem::path folder_;
    std::string filePrefix_;
    FileLimitKind fileLimitKind_ = FileLimitKind::Bytes;
    std::uint32_t fileLimit_ = 0;
    double minimumFreeBytes_ = 0;
    StopKind stopKind_ = StopKind::None;
    std::uint32_t stopValue_ = 0;

    // Writer thread only.
    CNativeCaptureFile file_;
    // The file's name in the series; it was written under another until its header was whole.
    std::filesystem::path currentPath_;
    bool newFile_ = true;
    bool failed_ = false;
    // The file and its counters after the last batch that reached the disk.
    struct Durable {
        std::uint64_t size = 0;
        std::uint32_t framesWritten = 0;
        std::uint32_t framesInFile = 0;
        std::uint64_t bytesInFile = 0;
    };
    Durable durable_;
    // Set while a close may have left part of a batch in the file.
    bool cutPending_ = false;
    std::deque<std::filesystem::path> fileList_;

    std::mutex batchMutex_;
    // Filled by the worker; the writer takes it when it has waited too long to fill.
    Batch currentBatch_;
    std::chrono::steady_clock::time_point batchStarted_;
    std::condition_variable_any batchReady_;
    std::condition_variable allWritten_;
    std::deque<Batch> batches_;
    std::size_t batchesInHand_ = 0;

    std::jthread writer_;
    std::jthread watcher_;
};

}  // namespace tamsor
