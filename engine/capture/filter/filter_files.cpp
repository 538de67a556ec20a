#include "engine/capture/filter/filter_files.h"

#include <fstream>
#include <sstream>

#include "engine/base/file_utilities.h"
#include "engine/layers/filter/filter_file_lines.h"

namespace tamsor {

namespace fs = std::filesystem;

namespace {

// Any other file would read as a disabled filter, and replace the user's without a word.
bool BeginsWithSet(std::istream& in) {
    const std::int64_t version = ReadNumberLine(in);
    const std::int64_t enabled = ReadNumberLine(in);
    return in.seekg(0) && version > 0 && (enabled == 0 || enabled == 1);
}

template <class... Sets>
bool ReadSets(const fs::path& path, Sets&... sets) {
    // Opening a named pipe would wait for a writer that may never come.
    std::error_code ignored;
    if (!fs::is_regular_file(path, ignored)) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    try {
        return BeginsWithSet(in) && (sets.Read(in) && ...) && !in.bad();
    } catch (const CTsqEvent::InvalidRegex&) {
        return false;
    }
}

template <class... Sets>
bool WriteSets(const fs::path& path, const Sets&... sets) {
    std::ostringstream out;
    (sets.Write(out), ...);
    return WriteFileAtomically(path, out.str());
}

}  // namespace

std::optional<CaptureFilterFile> ReadCaptureFilterFile(const fs::path& path) {
    CaptureFilterFile file;
    return ReadSets(path, file.filter, file.trigger) ? std::optional(file) : std::nullopt;
}

std::optional<CFrameFilter> ReadDisplayFilterFile(const fs::path& path) {
    CFrameFilter filter;
    return ReadSets(path, filter) ? std::optional(filter) : std::nullopt;
}

bool WriteCaptureFilterFile(const fs::path& path, const CFrameFilter& filter, const CFrameTrigger& trigger) {
    return WriteSets(path, filter, trigger);
}

bool WriteDisplayFilterFile(const fs::path& path, const CFrameFilter& filter) {
    return WriteSets(path, filter);
}

}  // namespace tamsor
