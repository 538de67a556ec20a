// The sources that load capture files: by themselves, or merged with the frames of a store.
#pragma once

#include "engine/capture/files/capture_file.h"
#include "engine/capture/sources/replay_source.h"

namespace tamsor {

// Interleaves the files by time stamp; of equal ones, the earlier file's frame goes first.
class CFileLoadSource : public CPulledSource {
public:
    CFileLoadSource(CEventQueue& queue, CaptureFileList files, Pacing pacing);
    // A load that ends in a failure leaves the frame heap no estimate of what is to come.
    ~CFileLoadSource() override;

    // Enters the names that the files bring, and each file's path for its frames that have no source.
    void RegisterName() override;
    std::unique_ptr<CFrame> GetNextFrame() override;

    // Once the run is over: tells the user of the files that could not be read to their end.
    void ReportDamagedFiles() const;

protected:
    virtual std::string GetProgressTitle() const { return "Loading..."; }

private:
    struct Input {
        std::unique_ptr<CCaptureFile> file;
        std::uint32_t sourceId = 0;
        std::unique_ptr<CFrame> next;
        bool ended = false;
    };

    void FillBuffers();
    void NoteProgress();
    std::unique_ptr<CProgress> OpenProgress() final;
    void ShowProgress(CProgress& progress) final;

    std::vector<Input> inputs_;
    std::string progressName_;
    std::uint64_t totalBytes_ = 0;
    std::atomic<std::uint64_t> bytesRead_ = 0;
    std::uint64_t framesDelivered_ = 0;
};

// Interleaves the files with the frames of a store that is being given up, which win ties. A stop ends
// only the files: every stored frame is still delivered.
class CFileMergeSource final : public CFileLoadSource {
public:
    CFileMergeSource(CEventQueue& queue, CaptureFileList files, CLayerStore& oldStore, Pacing pacing);

    std::unique_ptr<CFrame> GetNextFrame() override;

private:
    std::string GetProgressTitle() const override { return "Merging..."; }

    CReplaySource replay_;
    std::unique_ptr<CFrame> nextLoaded_;
    std::unique_ptr<CFrame> nextStored_;
};

}  // namespace tamsor
