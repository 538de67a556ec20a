// What the windows of the "Media" tab ask of the call window that holds them. Interface thread.
#pragma once

#include <cstdint>

#include "app/calls/media/stream_media.h"

class QWidget;

namespace tamsor {

class IStreamHost {
public:
    virtual ~IStreamHost() = default;

    // Null when the stream is not one of the call's.
    virtual CStreamMediaInfo* FindStream(std::uint16_t key) = 0;
    virtual void SelectFramesOfSamples(std::uint16_t key, std::int64_t first, std::int64_t last) = 0;
    virtual FrameTransitions ComputeFrameTransitions(std::uint16_t key, std::int64_t start) = 0;
    virtual void SaveStreamLog(std::uint16_t key) = 0;
    // Measures and decodes that stream again, or all of them for 0.
    virtual void RequestMediaBuild(std::uint16_t key) = 0;
    virtual void PrintMedia() = 0;
    virtual void ShowContextHelp() = 0;
    virtual void RefreshCallFrames() = 0;
    // The window that owns the dialogs of the tab.
    virtual QWidget* GetHostWindow() = 0;
};

}  // namespace tamsor
