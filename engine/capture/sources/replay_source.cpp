/*
 * Feeds stored frames back one at a time, moving an index from the first frame towards an end
 * fixed at construction. GetNextFrame advances the index and hands out a clone, and the progress
 * window takes its position from the same index. The mode decides how a layer is fetched and
 * whether a stop is heeded.
 */
#include "engine/capture/sources/replay_source.h"

#include <algorithm>

#include "engine/base/engine_host.h"

namespace tamsor {

CReplaySource::CReplaySource(CEventQueue& queue, CLayerStore& store, Pacing pacing, Mode mode,
                             std::uint32_t firstIndex, std::uint32_t endIndex)
    : CPulledSource(queue, pacing),
      store_(store),
      mode_(mode),
      index_(firstIndex),
      endIndex_(std::min(endIndex, store.GetCount())) {}

std::unique_ptr<CFrame> CReplaySource::GetNextFrame() {
    while (index_ < endIndex_ && (mode_ == Mode::HandOver || !IsStopped())) {
        // The index moves on before the fetch, so a missing frame is passed over once: if 5 yields
        // nothing, the loop goes on with 6.
        const std::uint32_t index = index_++;
        // A frame lost with its cache page is no reason to lose those behind it.
        if (const LayerHandle layer = mode_ == Mode::HandOver ? store_.TakeAt(index) : store_.GetAt(index)) {
            return layer->GetFrame().Clone();
        }
    }
    return nullptr;
}

std::unique_ptr<CProgress> CReplaySource::OpenProgress() {
    const std::string title = mode_ == Mode::HandOver ? "Refreshing Frames..." : "Replaying Frames...";
    std::unique_ptr<CProgress> progress = CEngineHost::Current().CreateProgress(title, " Stop ");
    progress->ShowCancelButton(mode_ == Mode::Share);
    progress->SetText(title);
    progress->SetRange(index_, endIndex_);
    return progress;
}

void CReplaySource::ShowProgress(CProgress& progress) {
    progress.SetPos(index_);
}

}  // namespace tamsor
