#include "engine/capture/files/file_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tamsor {
namespace {

// By FileErrorCode.
constexpr std::string_view kFileErrorTexts[] = {
    "",
    "Error - File Not Found",
    "Error - Unable To Create File",
    "Error - Unable To Open File",
    "Error - Bad File Header",
    "Error - Unable To Load File",
    "Warning - No Frames Found In File",
    "Error - Unable To Save File",
    "Error - Bad Import",
    "Error - Bad Load",
    "Error - Unable To Import File",
};

// Reading one would wait for a writer, or never end.
constexpr std::string_view kNotRegular = "not a regular file";

std::string SystemReason(int errorNumber) {
    return std::generic_category().message(errorNumber);
}

// Of a name that the file system knows; empty for a regular file.
std::string TypeRefusal(const struct stat& status) {
    if (S_ISDIR(status.st_mode)) {
        return SystemReason(EISDIR);
    }
    return S_ISREG(status.st_mode) ? std::string() : std::string(kNotRegular);
}

}  // namespace

std::string_view GetFileErrorText(FileErrorCode code) {
    return kFileErrorTexts[static_cast<std::size_t>(code)];
}

std::string DescribeFileError(FileErrorCode code, const std::filesystem::path& path, int errorNumber) {
    return DescribeFileError(code, path, errorNumber != 0 ? SystemReason(errorNumber) : std::string());
}

std::string DescribeFileError(FileErrorCode code, const std::filesystem::path& path,
                              std::string_view reason) {
    std::string text = std::string(GetFileErrorText(code)) + "\n\n" + path.string();
    if (!reason.empty()) {
        text += "\n\n" + std::string(reason);
    }
    return text;
}

std::string FindReadRefusal(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return SystemReason(errno);
    }
    if (std::string refusal = TypeRefusal(status); !refusal.empty()) {
        return refusal;
    }
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return SystemReason(errno);
    }
    ::close(descriptor);
    return {};
}

std::string FindWriteRefusal(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        if (std::string refusal = TypeRefusal(status); !refusal.empty()) {
            return refusal;
        }
        if (::access(path.c_str(), W_OK) != 0) {
            return SystemReason(errno);
        }
    } else if (errno != ENOENT) {
        return SystemReason(errno);
    }
    // The new contents are written beside the file and take its name at the end.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    return ::access(folder.c_str(), W_OK | X_OK) != 0 ? SystemReason(errno) : std::string();
}

void ReportFileError(FileErrorCode code, const std::string& text, MessageSeverity severity) {
    const std::string message = text.empty() ? std::string(GetFileErrorText(code)) : text;
    if (!message.empty()) {
        CEngineHost::Current().ShowMessage(message, severity);
    }
}

}  // namespace tamsor
