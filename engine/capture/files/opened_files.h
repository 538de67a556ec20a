// Opens the files of a load or an import. Opening changes nothing else, so a caller can find out that
// the files are good before it gives up the frames that it has.
#pragma once

#include <span>

#include "engine/capture/files/capture_file.h"
#include "engine/capture/files/import_object.h"

namespace tamsor {

// All of the files, or none and the code of the first that failed, which has been reported to the user.
struct OpenedFiles {
    FileErrorCode code = FileErrorCode::None;
    CaptureFileList files;
};

// One entry for each path; null or missing where the built-in reader is to be used.
using ImportObjectList = std::vector<std::unique_ptr<CImportObject>>;

OpenedFiles OpenNativeFiles(std::span<const std::filesystem::path> paths);
OpenedFiles OpenImportFiles(std::span<const std::filesystem::path> paths,
                            ImportObjectList importObjects = {});

}  // namespace tamsor
