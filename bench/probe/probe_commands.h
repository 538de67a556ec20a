// What the probe prints about a loaded capture. Output is tab-separated, without a header.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "engine/capture/files/opened_files.h"

namespace tamsor {

class CFrameDatabase;

struct ProbeRequest {
    const CFrameDatabase& database;
    double loadSeconds = 0;
    std::optional<std::uint32_t> number;  // counted from 1
    std::uint32_t limit = 0xFFFFFFFF;
    std::filesystem::path folder = ".";  // Where files are written.
};

// Each returns whether it could do what was asked.
bool PrintLoad(const ProbeRequest& request);
bool PrintFrames(const ProbeRequest& request);
bool PrintDecode(const ProbeRequest& request);
bool PrintCalls(const ProbeRequest& request);
bool PrintStreams(const ProbeRequest& request);
bool PrintVoice(const ProbeRequest& request);

// Frames that the loader hands over at a time.
constexpr std::size_t kProbeBatchSize = 256;
// Reads the files without the engine: frames, seconds, peak MiB.
bool PrintRead(OpenedFiles opened);

}  // namespace tamsor
