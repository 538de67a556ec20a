// One decode item of a stored frame, which is what a row of the frame list stands for. Any thread.
#pragma once

#include <cstdint>

#include "engine/layers/layer.h"

namespace tamsor {

struct FrameItemKey {
    bool operator==(const FrameItemKey&) const = default;

    FrameNumber frameNumber = 0;
    std::uint16_t itemIndex = kLayerItemIndex;
};

// Keeps the frame alive, and with it the node. Empty when the frame is no longer stored.
struct FrameItem {
    explicit operator bool() const { return layer.IsValid(); }

    LayerHandle layer;
    const CDecodeNode* node = nullptr;
};

// An item that the frame does not have falls back to the frame's own node.
FrameItem FetchFrameItem(FrameItemKey key);

// The frames that the frame database holds now.
FrameRange GetStoredFrames();

}  // namespace tamsor
