// Puts the frames of a store into the queue again, to decode them anew or to send them out.
#pragma once

#include "engine/capture/sources/pulled_source.h"
#include "engine/layers/layer.h"

namespace tamsor {

class CReplaySource final : public CPulledSource {
public:
    enum class Mode {
        Share,     // the store keeps its frames
        HandOver,  // the store is being given up: its frames are the only copies, so the run cannot be
                   // stopped
    };

    static constexpr std::uint32_t kToEnd = 0xFFFFFFFF;

    // Replays the frames from the first index up to, but not including, the end index.
    CReplaySource(CEventQueue& queue, CLayerStore& store, Pacing pacing, Mode mode,
                  std::uint32_t firstIndex = 0, std::uint32_t endIndex = kToEnd);

    std::unique_ptr<CFrame> GetNextFrame() override;

private:
    std::unique_ptr<CProgress> OpenProgress() override;
    void ShowProgress(CProgress& progress) override;

    CLayerStore& store_;
    Mode mode_;
    std::atomic<std::uint32_t> index_;
    std::uint32_t endIndex_;
};

}  // namespace tamsor
