// Capture files in other programs' formats: those that TsqFileUtil knows, and those of import plug-ins.
#pragma once

#include "engine/capture/files/capture_file.h"
#include "engine/capture/files/import_object.h"
#include "libs/fileutil/tsq_file_util.h"

namespace tamsor {

// The name of the export type with that number; null past the last.
const char* GetExportableType(int index);

class CForeignCaptureFile : public CCaptureFile {
public:
    FileErrorCode OpenForReading(const std::filesystem::path& path);
    FileErrorCode OpenForWriting(const std::filesystem::path& path, int type);
    bool Close() override;

    std::unique_ptr<CFrame> ReadNextFrame() override;
    // Only captured network frames fit the format. Leaving out a TDM frame sets the error text.
    std::uint32_t WriteFrame(const CFrame& frame) override;
    std::uint64_t GetBytesRead() const override { return fileUtil_.GetReadPosition(); }

private:
    FileErrorCode Opened(const std::filesystem::path& path, TsqFileUtil::Status status,
                         FileErrorCode otherFailure);

    TsqFileUtil fileUtil_;
};

class CImportSource final : public CForeignCaptureFile {
public:
    CImportSource(const std::filesystem::path& path, std::unique_ptr<CImportObject> importObject);

    std::unique_ptr<CFrame> ReadNextFrame() override;
    std::uint64_t GetBytesRead() const override { return bytesRead_; }

private:
    std::unique_ptr<CFrame> AskImportObject();

    std::unique_ptr<CImportObject> importObject_;
    std::uint64_t bytesRead_ = 0;
};

}  // namespace tamsor
