// The operations of the frame database that write files.

#include <chrono>

#include "engine/base/file_utilities.h"
#include "engine/capture/files/foreign_capture_file.h"
#include "engine/capture/frame_database.h"
#include "engine/layers/media/rtp_layer.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::milliseconds kProgressInterval{15};
constexpr std::uint32_t kFramesPerClockReading = 256;

// The frames are those kept at the start; the worker may go on adding. False when the user cancels.
bool WriteAllFrames(const CLayerStore& store, CCaptureFile& file, const std::string& verb,
                    const fs::path& name) {
    const FrameRange kept = store.GetKeptRange();
    const std::unique_ptr<CProgress> progress =
        CEngineHost::Current().CreateProgress(verb + "...", " Cancel ");
    progress->SetRange(0, kept.Size());
    std::chrono::steady_clock::time_point nextUpdate;
    for (std::uint32_t i = 0; i < kept.Size() && !file.Failed(); ++i) {
        if (const LayerHandle layer = store.GetFrame(kept.first + i)) {
            file.WriteFrame(layer->GetFrame());
        }
        if (i % kFramesPerClockReading != 0 || std::chrono::steady_clock::now() < nextUpdate) {
            continue;
        }
        progress->SetText(verb + " file \"" + name.string() + "\"\n\nNow saving frame " +
                          std::to_string(i + 1) + " of " + std::to_string(kept.Size()) + ".");
        progress->SetPos(i);
        if (!progress->PeekAndPump()) {
            return false;
        }
        nextUpdate = std::chrono::steady_clock::now() + kProgressInterval;
    }
    return true;
}

FileErrorCode Reported(FileErrorCode code, const std::string& text = {}) {
    ReportFileError(code, text);
    return code;
}

// Names the file that the user chose, not the draft, with what stood in the way.
FileErrorCode NotCreated(FileErrorCode code, const fs::path& target, const std::string& text = {}) {
    return Reported(code, text.empty() ? DescribeFileError(code, target, FindWriteRefusal(target)) : text);
}

// A file that did not reach the disk whole is named, with the reason, and never takes the target's place.
FileErrorCode Finish(CSerialFile& file, CDraftFile& draft, const fs::path& target) {
    int error = 0;
    if (!file.Close()) {
        error = file.GetErrorNumber();
    } else if (draft.Commit()) {
        return FileErrorCode::None;
    } else {
        error = errno;
    }
    draft.Discard();
    const FileErrorCode code = FileErrorCode::UnableToSave;
    return Reported(code, DescribeFileError(code, target, error));
}

}  // namespace

FileErrorCode CFrameDatabase::SaveFile(const fs::path& path) const {
    CDraftFile draft(path);
    CNativeCaptureFile file;
    if (const FileErrorCode code = file.OpenForWriting(draft.GetPath()); code != FileErrorCode::None) {
        return NotCreated(code, path);
    }
    return WriteAllFrames(store_, file, "Saving", path) ? Finish(file, draft, path)
                                                        : FileErrorCode::UnableToSave;
}

FileErrorCode CFrameDatabase::ExportFile(const fs::path& path, int type) const {
    CDraftFile draft(path);
    CForeignCaptureFile file;
    if (const FileErrorCode code = file.OpenForWriting(draft.GetPath(), type); code != FileErrorCode::None) {
        return NotCreated(code, path, file.GetErrorText());
    }
    const FileErrorCode code = WriteAllFrames(store_, file, "Exporting", path) ? Finish(file, draft, path)
                                                                               : FileErrorCode::UnableToSave;
    // A good export may still have left frames out.
    return code == FileErrorCode::None ? Reported(code, file.GetErrorText()) : code;
}

FileErrorCode CFrameDatabase::SaveMarkedFrames(std::span<const FrameNumber> numbers,
                                               const fs::path& path) const {
    CDraftFile draft(path);
    CNativeCaptureFile file;
    if (const FileErrorCode code = file.OpenForWriting(draft.GetPath()); code != FileErrorCode::None) {
        return NotCreated(code, path);
    }
    for (const FrameNumber number : numbers) {
        if (const LayerHandle layer = store_.GetFrame(number)) {
            file.WriteFrame(layer->GetFrame());
        }
    }
    return Finish(file, draft, path);
}

FileErrorCode CFrameDatabase::SaveMarkedFramesAsRtp(std::span<const FrameNumber> numbers,
                                                    const fs::path& path) const {
    CDraftFile draft(path);
    CSerialFile file;
    if (!file.Open(draft.GetPath(), CSerialFile::Mode::Create)) {
        return NotCreated(FileErrorCode::UnableToCreate, path);
    }
    for (const FrameNumber number : numbers) {
        if (const auto rtp = HandleCast<const CRtpLayer>(store_.GetFrame(number))) {
            const std::span<const std::uint8_t> payload = rtp->GetPayload();
            file.WriteBytes(payload.data(), payload.size());
        }
    }
    return Finish(file, draft, path);
}

}  // namespace tamsor
