#include "engine/capture/files/opened_files.h"

#include "engine/capture/files/foreign_capture_file.h"

namespace tamsor {
namespace {

OpenedFiles Failure(FileErrorCode code, const std::string& text = {}) {
    ReportFileError(code, text);
    return {code, {}};
}

}  // namespace

OpenedFiles OpenNativeFiles(std::span<const std::filesystem::path> paths) {
    OpenedFiles opened;
    for (const auto& path : paths) {
        auto file = std::make_unique<CNativeCaptureFile>();
        if (const FileErrorCode code = file->OpenForReading(path); code != FileErrorCode::None) {
            return Failure(code, file->GetErrorText());
        }
        opened.files.push_back(std::move(file));
    }
    return paths.empty() ? Failure(FileErrorCode::BadLoad) : std::move(opened);
}

OpenedFiles OpenImportFiles(std::span<const std::filesystem::path> paths, ImportObjectList importObjects) {
    OpenedFiles opened;
    importObjects.resize(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (importObjects[i]) {
            opened.files.push_back(std::make_unique<CImportSource>(paths[i], std::move(importObjects[i])));
            continue;
        }
        auto file = std::make_unique<CForeignCaptureFile>();
        if (const FileErrorCode code = file->OpenForReading(paths[i]); code != FileErrorCode::None) {
            return Failure(code, file->GetErrorText());
        }
        opened.files.push_back(std::move(file));
    }
    return paths.empty() ? Failure(FileErrorCode::BadImport) : std::move(opened);
}

}  // namespace tamsor
