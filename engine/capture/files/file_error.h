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
// The same with a reason in words; an empty one leaves its paragraph out.
std::string DescribeFileError(FileErrorCode code, const std::filesystem::path& path, std::string_view reason);

// Why the system would not let this user read the file ("Permission denied", "not a regular file"),
// asked after the fact; empty when nothing stands in the way.
std::string FindReadRefusal(const std::filesystem::path& path);
// The same for creating or replacing the file, which takes a new file in its folder.
std::string FindWriteRefusal(const std::filesystem::path& path);

// Shows the text, or without one the code's own; None without a text shows nothing. Any thread.
void ReportFileError(FileErrorCode code, const std::string& text = {},
                     MessageSeverity severity = MessageSeverity::Warning);

}  // namespace tamsor
