// Frames written as a plain-text HTML report: for each, its frame-list line, hex dump, text and
// decode tree, as chosen. No widgets: a report is built on a worker thread from snapshots taken on
// the interface thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/views/common/frame_item.h"

namespace tamsor {

struct TextReportOptions {
    bool header = false;  // the program's name and version first
    bool hex = true;
    bool text = true;
    bool decode = true;
};

// One frame of the report, with its frame-list line already formed (empty for none).
struct TextReportEntry {
    FrameItemKey key;
    std::string frameListLine;
    std::string frameCell;  // for the progress text
};

// Escapes what HTML would read as markup, so that captured text is shown as it stands, and writes each
// byte that is no UTF-8 text, or a control character other than a line feed or a tab, as "\xNN": the
// report is UTF-8 throughout.
std::string EscapeHtml(std::string_view text);

// The version line, as "[Tamsor 1.0.0.0]", for the running program; empty without version values.
std::string ReportVersionLine();

// "/tmp/Tsq1A2B_12-28-2026_23-30-05.htm", a name that did not exist, created empty for this user only.
// Nothing when no such file could be made.
std::optional<std::filesystem::path> CreateReportFile(const std::filesystem::path& folder);

class CTextReportWriter {
public:
    // Called after each frame with the bytes written and the frames done; false cancels.
    using Progress = std::function<bool(std::uint64_t bytes, std::size_t done, std::size_t total,
                                        const std::string& nextFrame)>;

    CTextReportWriter(std::vector<TextReportEntry> entries, TextReportOptions options);

    // Writes the whole report to the file, block by block. False, with the reason, when it could not
    // be written; a cancelled report is still a whole file with the blocks written so far.
    bool Write(const std::filesystem::path& path, const Progress& progress,
               std::string* error = nullptr) const;

    // The block of one frame, as the report holds it.
    std::string Block(std::size_t index) const;

private:
    std::vector<TextReportEntry> entries_;
    TextReportOptions options_;
};

}  // namespace tamsor
