#include "engine/capture/sources/frame_source.h"

#include <cstdio>

#include "engine/capture/pipeline/event_queue.h"
#include "engine/capture/sources/source_names.h"

namespace tamsor {
namespace {

constexpr std::size_t kMaxWaitingLiveFrames = 20000;
// Long enough for the frames of all live sources to be put in the order of their time stamps.
constexpr std::chrono::milliseconds kLiveFrameDelay{100};

}  // namespace

CFrameSource::CFrameSource(CEventQueue& queue, std::string name)
    : queue_(queue), name_(std::move(name)), sourceId_(NextSourceId()) {}

void CFrameSource::RegisterName() {
    if (!name_.empty()) {
        AddSourceName(sourceId_, name_);
    }
}

bool CFrameSource::DeliverLiveFrame(std::unique_ptr<CFrame> frame) {
    if (queue_.GetCount() > kMaxWaitingLiveFrames) {
        ++droppedFrames_;
        return false;
    }
    frame->SetSourceId(sourceId_);
    const FrameTime time = frame->GetTime();
    queue_.Insert(std::move(frame), time, kLiveFrameDelay);
    return true;
}

}  // namespace tamsor
