// The files through which frames are read and written, and Tamsor's own format among them. One thread
// at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/serial_file.h"
#include "engine/capture/files/file_error.h"
#include "engine/capture/sources/source_names.h"
#include "engine/layers/frame.h"

namespace tamsor {

class CCaptureFile : public CSerialFile {
public:
    // Null at the end of the file, and at a fault, which leaves an error text.
    virtual std::unique_ptr<CFrame> ReadNextFrame() = 0;
    // Returns the bytes written: none for a frame that the format leaves out.
    virtual std::uint32_t WriteFrame(const CFrame& frame) = 0;

    virtual std::uint64_t GetBytesRead() const { return GetPosition(); }
    // The names that the file gives to the source ids in its frames.
    virtual SourceNames GetSourceNames() const { return {}; }

    // For the user; empty while there is nothing to tell.
    const std::string& GetErrorText() const { return errorText_; }

protected:
    // Why a file that was to be read did not open; the error text names the file and the reason.
    FileErrorCode OpenFailure(const std::filesystem::path& path);

    void SetErrorText(std::string text) { errorText_ = std::move(text); }
    void SetDamaged(const std::string& reason);

private:
    std::string errorText_;
};

using CaptureFileList = std::vector<std::unique_ptr<CCaptureFile>>;

// A ".tsq" file: a version word, from version 2 on a table of source names, then frame records to the end.
class CNativeCaptureFile final : public CCaptureFile {
public:
    // Both open the file and deal with its header.
    FileErrorCode OpenForReading(const std::filesystem::path& path);
    FileErrorCode OpenForWriting(const std::filesystem::path& path, Mode mode = Mode::Create);

    std::uint32_t GetVersion() const override { return version_; }
    SourceNames GetSourceNames() const override { return sourceNames_; }

    std::unique_ptr<CFrame> ReadNextFrame() override;
    // Leaves payload frames out, which decoding makes again.
    std::uint32_t WriteFrame(const CFrame& frame) override;
    std::uint32_t WriteAnyFrame(const CFrame& frame) { return frame.Write(*this); }

private:
    enum class Direction { Read, Write };

    FileErrorCode SerializeHeader(Direction direction);

    std::uint32_t version_ = 0;
    SourceNames sourceNames_;
};

}  // namespace tamsor
