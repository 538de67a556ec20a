// The results of file operations, and their messages.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/base/engine_host.h"

namespace tamsor {

enum class FileErrorCode {
    None = 0,
    NotFound = 1,
    UnableToCreate = 2,
    UnableToOpen = 3,
    BadHeader = 4,
    UnableToLoad = 5,
    NoFrames = 6,
    UnableToSave = 7,
    BadImport = 8,
    BadLoad = 9,
    UnableToImport = 10,
};

std::string_view GetFileErrorText(FileErrorCode code);
// The code's text, the file and, for a non-zero error number, the system's reason ("No space left on
// device"), a paragraph each.
std::string DescribeFileError(FileErrorCode code, const std::filesystem::path& path, int errorNumber);

// Shows the text, or without one the code's own; None without a text shows nothing. Any thread.
void ReportFileError(FileErrorCode code, const std::string& text = {},
                     MessageSeverity severity = MessageSeverity::Warning);

}  // namespace tamsor
