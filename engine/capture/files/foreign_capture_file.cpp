#include "engine/capture/files/foreign_capture_file.h"

namespace tamsor {
namespace {

constexpr const char* kUnsupportedEncapsulation = "File Contains an Unsupported Encapsulation Type.";

std::unique_ptr<CFrame> MakeFrame(const ImportedPacket& packet) {
    const std::span<const std::uint8_t> data(packet.data, packet.data ? packet.length : 0);
    const FrameTime time =
        FrameTime::FromMicroseconds(FrameTime{packet.seconds, packet.microseconds}.ToMicroseconds());
    switch (packet.linkType) {
    case ImportLinkType::Ethernet:
        return std::make_unique<CEthFrame>(data, time);
    case ImportLinkType::Isdn:
        return std::make_unique<CTdmFrame>(data, time, 0, TdmLinkSubtype::Q921);
    case ImportLinkType::Qsig:
        return std::make_unique<CTdmFrame>(data, time, 0, TdmLinkSubtype::Qsig);
    }
    return nullptr;
}

}  // namespace

const char* GetExportableType(int index) {
    return TsqFileUtil::GetExportableType(index);
}

FileErrorCode CForeignCaptureFile::OpenForReading(const std::filesystem::path& path) {
    const TsqFileUtil::Status status = fileUtil_.OpenPull(path);
    return status == TsqFileUtil::Status::CannotOpen ? OpenFailure(path)
                                                     : Opened(path, status, FileErrorCode::UnableToOpen);
}

FileErrorCode CForeignCaptureFile::OpenForWriting(const std::filesystem::path& path, int type) {
    return Opened(path, fileUtil_.OpenDump(path, type), FileErrorCode::UnableToCreate);
}

FileErrorCode CForeignCaptureFile::Opened(const std::filesystem::path& path, TsqFileUtil::Status status,
                                          FileErrorCode otherFailure) {
    switch (status) {
    case TsqFileUtil::Status::Ok:
        SetPath(path);
        return FileErrorCode::None;
    case TsqFileUtil::Status::UnknownFileType:
        // libpcap says what it found wrong with the header.
        SetErrorText("Unknown File Type.\n\n" + path.string() + "\n" + fileUtil_.GetReadError());
        return FileErrorCode::UnableToOpen;
    case TsqFileUtil::Status::UnsupportedEncapsulation:
        SetErrorText(kUnsupportedEncapsulation);
        return FileErrorCode::UnableToOpen;
    case TsqFileUtil::Status::CannotOpen:
        break;
    }
    return otherFailure;
}

bool CForeignCaptureFile::Close() {
    SetPath({});
    return fileUtil_.Close();
}

std::unique_ptr<CFrame> CForeignCaptureFile::ReadNextFrame() {
    if (const auto packet = fileUtil_.GetNextData()) {
        const FrameTime time{packet->seconds, packet->microseconds};
        // A raw frame is one that begins with its IP header.
        if (packet->link == TsqFileUtil::Link::Ip) {
            return std::make_unique<CFrame>(packet->data, time);
        }
        return std::make_unique<CEthFrame>(packet->data, time);
    }
    if (!fileUtil_.GetReadError().empty()) {
        SetDamaged(fileUtil_.GetReadError());
    }
    return nullptr;
}

std::uint32_t CForeignCaptureFile::WriteFrame(const CFrame& frame) {
    if (frame.GetKind() == FrameKind::Tdm) {
        SetErrorText(kUnsupportedEncapsulation);
    }
    if (frame.GetKind() == FrameKind::Tdm || frame.GetKind() == FrameKind::Payload) {
        return 0;
    }
    const TsqFileUtil::Link link =
        frame.GetKind() == FrameKind::Raw ? TsqFileUtil::Link::Ip : TsqFileUtil::Link::Ethernet;
    const std::uint32_t written =
        fileUtil_.PutNextData({frame.GetData(), frame.GetTime().seconds, frame.GetTime().microseconds, link});
    if (written == 0) {
        SetFailed();
    }
    return written;
}

CImportSource::CImportSource(const std::filesystem::path& path, std::unique_ptr<CImportObject> importObject)
    : importObject_(std::move(importObject)) {
    SetPath(path);
}

std::unique_ptr<CFrame> CImportSource::ReadNextFrame() {
    std::unique_ptr<CFrame> frame;
    try {
        frame = importObject_ ? AskImportObject() : nullptr;
    } catch (...) {
        SetErrorText("Error getting packet from import object dll.");
    }
    if (!frame) {
        importObject_.reset();
    }
    return frame;
}

std::unique_ptr<CFrame> CImportSource::AskImportObject() {
    ImportedPacket packet;
    const ImportResult result = importObject_->NextFrame(packet);
    if (result == ImportResult::End) {
        return nullptr;
    }
    if (result != ImportResult::Packet) {
        SetErrorText(result == ImportResult::RecoverableError ? "Error retrieving packet.\nContinuing ..."
                                                              : "Fatal error retrieving packet.");
        return nullptr;
    }
    bytesRead_ += packet.length;
    std::unique_ptr<CFrame> frame = MakeFrame(packet);
    if (!frame) {
        SetErrorText(kUnsupportedEncapsulation);
    }
    return frame;
}

}  // namespace tamsor
