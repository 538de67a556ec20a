// What the user chose for a capture to a series of files, and the counters of the run that the
// capture-only window shows. The window writes the parameters while no capture runs; the writer's
// threads update the counters, which any thread may read.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

#include "engine/capture/filter/frame_filter.h"

namespace tamsor {

enum class FileLimitKind : std::uint32_t { Bytes = 0, Frames = 1, Minutes = 2 };
enum class StopKind : std::uint32_t { None = 0, Files = 1, Frames = 2, Minutes = 3 };

struct COfflineCaptureSettings {
    static constexpr std::uint32_t kDefaultFileLimit = 500000;
    static constexpr std::uint32_t kNoStopValue = 0xFFFFFFFF;

    // Zeroes the counters and forgets the names of the last run; the times stay.
    void Reset();

    std::string OldestFile() const;
    std::string CurrentFile() const;
    void SetOldestFile(std::string path);
    void SetCurrentFile(std::string path);

    std::uint8_t options[2] = {};
    std::filesystem::path folder;
    std::string filePrefix = "Tsq";
    FileLimitKind fileLimitKind = FileLimitKind::Bytes;
    std::uint32_t fileLimit = kDefaultFileLimit;
    // Bytes that must stay free on the capture folder's file system; older files of the run make room.
    double minimumFreeBytes = 0;
    StopKind stopKind = StopKind::None;
    std::uint32_t stopValue = kNoStopValue;
    CFrameFilter captureFilter;

    std::atomic<std::uint32_t> filesWritten = 0;  // files of the series still kept
    std::atomic<std::uint32_t> framesWaiting = 0;
    std::atomic<std::uint32_t> framesWritten = 0;
    std::atomic<std::uint32_t> framesReceived = 0;
    std::atomic<std::uint32_t> framesInFile = 0;
    std::atomic<std::uint64_t> bytesInFile = 0;
    // Seconds since 1970.
    std::atomic<std::int64_t> startTime = 0;
    std::atomic<std::int64_t> fileStartTime = 0;

private:
    mutable std::mutex namesMutex_;
    std::string oldestFile_;
    std::string currentFile_;
};

}  // namespace tamsor
