/*
 * Resets the run's counters and guards the two file names. The names are strings and cannot be
 * atomic as the counters are, so each access takes the mutex and readers get a copy.
 */
#include "engine/capture/writer/offline_capture_settings.h"

namespace tamsor {

void COfflineCaptureSettings::Reset() {
    filesWritten = 0;
    framesWaiting = 0;
    framesWritten = 0;
    framesReceived = 0;
    framesInFile = 0;
    bytesInFile = 0;
    // The setters take the mutex themselves, so Reset must not hold it here.
    SetOldestFile({});
    SetCurrentFile({});
}

std::string COfflineCaptureSettings::OldestFile() const {
    const std::lock_guard lock(namesMutex_);
    return oldestFile_;
}

std::string COfflineCaptureSettings::CurrentFile() const {
    const std::lock_guard lock(namesMutex_);
    return currentFile_;
}

void COfflineCaptureSettings::SetOldestFile(std::string path) {
    const std::lock_guard lock(namesMutex_);
    oldestFile_ = std::move(path);
}

void COfflineCaptureSettings::SetCurrentFile(std::string path) {
    const std::lock_guard lock(namesMutex_);
    currentFile_ = std::move(path);
}

}  // namespace tamsor
