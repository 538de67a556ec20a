#include "engine/capture/files/file_error.h"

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

}  // namespace

std::string_view GetFileErrorText(FileErrorCode code) {
    return kFileErrorTexts[static_cast<std::size_t>(code)];
}

std::string DescribeFileError(FileErrorCode code, const std::filesystem::path& path, int errorNumber) {
    std::string text = std::string(GetFileErrorText(code)) + "\n\n" + path.string();
    if (errorNumber != 0) {
        text += "\n\n" + std::generic_category().message(errorNumber);
    }
    return text;
}

void ReportFileError(FileErrorCode code, const std::string& text, MessageSeverity severity) {
    const std::string message = text.empty() ? std::string(GetFileErrorText(code)) : text;
    if (!message.empty()) {
        CEngineHost::Current().ShowMessage(message, severity);
    }
}

}  // namespace tamsor
