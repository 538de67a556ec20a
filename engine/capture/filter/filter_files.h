// The two filter files: ".cft" holds a capture filter and a trigger, ".dft" a display filter.
#pragma once

#include <filesystem>
#include <optional>

#include "engine/capture/filter/frame_filter.h"
#include "engine/capture/filter/frame_trigger.h"

namespace tamsor {

struct CaptureFilterFile {
    CFrameFilter filter;
    CFrameTrigger trigger;
};

// Nothing when the file cannot be read, is no filter file, holds an invalid expression or needs a missing
// extension. The caller then reports "Error - Unable To Load File" and keeps its sets.
std::optional<CaptureFilterFile> ReadCaptureFilterFile(const std::filesystem::path& path);
std::optional<CFrameFilter> ReadDisplayFilterFile(const std::filesystem::path& path);

// After a failure the file is as it was.
bool WriteCaptureFilterFile(const std::filesystem::path& path, const CFrameFilter& filter,
                            const CFrameTrigger& trigger);
bool WriteDisplayFilterFile(const std::filesystem::path& path, const CFrameFilter& filter);

}  // namespace tamsor
