#include "engine/capture/sources/file_load_source.h"

#include "engine/base/engine_host.h"
#include "engine/base/frame_heap.h"

namespace tamsor {
namespace {

// Asking a file for its position can cost a system call.
constexpr std::uint64_t kFramesPerProgressNote = 1024;

}  // namespace

CFileLoadSource::CFileLoadSource(CEventQueue& queue, CaptureFileList files, Pacing pacing)
    : CPulledSource(queue, pacing) {
    for (auto& file : files) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(file->GetPath(), error);
        totalBytes_ += error ? 0 : size;
        progressName_ = file->GetPath().string();
        inputs_.push_back({std::move(file)});
    }
    if (inputs_.size() > 1) {
        progressName_ = std::to_string(inputs_.size()) + " files loading";
    }
}

CFileLoadSource::~CFileLoadSource() {
    ExpectFrameHeapInput(0, 0);
}

void CFileLoadSource::RegisterName() {
    for (const Input& input : inputs_) {
        for (const auto& [id, name] : input.file->GetSourceNames()) {
            AddSourceName(id, name);
        }
    }
    for (Input& input : inputs_) {
        input.sourceId = NextSourceId();
        AddSourceName(input.sourceId, input.file->GetPath().string());
    }
}

std::unique_ptr<CFrame> CFileLoadSource::GetNextFrame() {
    if (IsStopped()) {
        ExpectFrameHeapInput(0, 0);
        return nullptr;
    }
    if (framesDelivered_ == 0) {
        ExpectFrameHeapInput(0, totalBytes_);
    }
    Input* earliest = nullptr;
    std::unique_ptr<CFrame> frame;
    if (inputs_.size() == 1) {
        // A file on its own needs no frame read ahead to be merged by time, which the reader, the
        // busiest thread of a load, would pay for on every frame.
        earliest = &inputs_.front();
        if (!earliest->ended) {
            frame = earliest->file->ReadNextFrame();
            earliest->ended = !frame;
        }
    } else {
        FillBuffers();
        for (Input& input : inputs_) {
            if (input.next && (!earliest || input.next->GetTime() < earliest->next->GetTime())) {
                earliest = &input;
            }
        }
        if (earliest) {
            frame = std::move(earliest->next);
        }
    }
    if (!frame) {
        ExpectFrameHeapInput(0, 0);
        return nullptr;
    }
    if (frame->GetSourceId() == 0) {
        frame->SetSourceId(earliest->sourceId);
    }
    if (++framesDelivered_ % kFramesPerProgressNote == 0) {
        NoteProgress();
    }
    return frame;
}

void CFileLoadSource::ReportDamagedFiles() const {
    for (const Input& input : inputs_) {
        if (!input.file->GetErrorText().empty()) {
            ReportFileError(FileErrorCode::UnableToLoad, input.file->GetErrorText());
        }
    }
}

void CFileLoadSource::FillBuffers() {
    for (Input& input : inputs_) {
        if (!input.next && !input.ended) {
            input.next = input.file->ReadNextFrame();
            input.ended = !input.next;
        }
    }
}

void CFileLoadSource::NoteProgress() {
    std::uint64_t bytes = 0;
    for (const Input& input : inputs_) {
        bytes += input.file->GetBytesRead();
    }
    bytesRead_ = bytes;
    ExpectFrameHeapInput(bytes, totalBytes_);
}

std::unique_ptr<CProgress> CFileLoadSource::OpenProgress() {
    std::unique_ptr<CProgress> progress = CEngineHost::Current().CreateProgress(GetProgressTitle(), " Stop ");
    progress->SetRange(0, static_cast<std::int64_t>(totalBytes_));
    return progress;
}

void CFileLoadSource::ShowProgress(CProgress& progress) {
    const std::uint64_t bytesRead = bytesRead_;
    progress.SetText("Loading file \"" + progressName_ + "\"\n\n" + std::to_string(bytesRead) + " of " +
                     std::to_string(totalBytes_) + " bytes loaded.");
    progress.SetPos(static_cast<std::int64_t>(bytesRead));
}

CFileMergeSource::CFileMergeSource(CEventQueue& queue, CaptureFileList files, CLayerStore& oldStore,
                                   Pacing pacing)
    : CFileLoadSource(queue, std::move(files), pacing),
      replay_(queue, oldStore, pacing, CReplaySource::Mode::HandOver) {}

std::unique_ptr<CFrame> CFileMergeSource::GetNextFrame() {
    if (!nextLoaded_) {
        nextLoaded_ = CFileLoadSource::GetNextFrame();
    }
    if (!nextStored_) {
        nextStored_ = replay_.GetNextFrame();
    }
    const bool storedFirst =
        nextStored_ && (!nextLoaded_ || nextStored_->GetTime() <= nextLoaded_->GetTime());
    return std::move(storedFirst ? nextStored_ : nextLoaded_);
}

}  // namespace tamsor
