#include "engine/capture/files/capture_file.h"

namespace tamsor {
namespace {

constexpr std::uint32_t kOldestVersion = 1;
constexpr std::uint32_t kCurrentVersion = 2;

std::string UnknownFormatText(const std::filesystem::path& path, bool maybeNewer) {
    std::string text = "Tamsor does not recognize the file format of:\n\n" + path.string();
    if (maybeNewer) {
        text +=
            "\n\nIf you are certain this file is a Tamsor file, there is indication that this file\n"
            "may have been created with a newer version of Tamsor then the one you\nare currently using.";
    }
    return text + "\n\nIf you have any questions about this error, please contact Tamsor Support.";
}

}  // namespace

FileErrorCode CCaptureFile::OpenFailure(const std::filesystem::path& path) {
    std::error_code ignored;
    const FileErrorCode code =
        std::filesystem::exists(path, ignored) ? FileErrorCode::UnableToOpen : FileErrorCode::NotFound;
    SetErrorText(DescribeFileError(code, path, FindReadRefusal(path)));
    return code;
}

void CCaptureFile::SetDamaged(const std::string& reason) {
    SetErrorText("The file \"" + GetPath().string() + "\" could not be read to its end:\n" + reason +
                 "\n\nThe frames before that point have been loaded.");
}

FileErrorCode CNativeCaptureFile::OpenForReading(const std::filesystem::path& path) {
    return Open(path, Mode::Read) ? SerializeHeader(Direction::Read) : OpenFailure(path);
}

FileErrorCode CNativeCaptureFile::OpenForWriting(const std::filesystem::path& path, Mode mode) {
    return Open(path, mode) ? SerializeHeader(Direction::Write) : FileErrorCode::UnableToCreate;
}

FileErrorCode CNativeCaptureFile::SerializeHeader(Direction direction) {
    if (direction == Direction::Write) {
        version_ = kCurrentVersion;
        WriteWord(version_);
        SaveSourceNames(*this);
        return Failed() ? FileErrorCode::UnableToSave : FileErrorCode::None;
    }
    version_ = ReadWord();
    if (version_ < kOldestVersion || version_ > kCurrentVersion) {
        SetErrorText(UnknownFormatText(GetPath(), version_ > kCurrentVersion));
        return FileErrorCode::BadHeader;
    }
    if (version_ == kCurrentVersion) {
        sourceNames_ = LoadSourceNames(*this);
    }
    return Failed() ? FileErrorCode::BadHeader : FileErrorCode::None;
}

std::unique_ptr<CFrame> CNativeCaptureFile::ReadNextFrame() {
    if (GetBytesLeft() == 0) {
        return nullptr;
    }
    const std::uint64_t position = GetPosition();
    std::unique_ptr<CFrame> frame = CFrame::Load(*this);
    if (!frame) {
        SetDamaged("the record at byte " + std::to_string(position) + " is damaged or cut short");
    }
    return frame;
}

std::uint32_t CNativeCaptureFile::WriteFrame(const CFrame& frame) {
    return frame.GetKind() == FrameKind::Payload ? 0 : WriteAnyFrame(frame);
}

}  // namespace tamsor
