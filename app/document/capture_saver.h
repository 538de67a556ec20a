// The document's commands that write frames: save, export, mail, and the question about unsaved frames.
// Failures are reported. Interface thread only.
#pragma once

#include <QString>
#include <span>

#include "engine/base/frame_store.h"

namespace tamsor {

class CTamsorUxDoc;

class CCaptureSaver {
public:
    explicit CCaptureSaver(CTamsorUxDoc& document) : document_(document) {}

    // Each answers whether the file was written.
    bool Save();
    bool SaveAs() { return DoSave({}); }
    bool SaveMarkedPackets(std::span<const FrameNumber> numbers) const;
    bool SaveMarkedPacketsAsRtp(std::span<const FrameNumber> numbers) const;
    bool Export() const;

    // Whether the frames may now be given up: they are unchanged, saved, or not wanted.
    bool SaveModified();

    void SendMail() const;

private:
    // Asks for a name unless the path is that of a native capture file.
    bool DoSave(QString path);
    QString ProposedName() const;
    bool HasOwnFile() const;

    CTamsorUxDoc& document_;
};

}  // namespace tamsor
