/*
 * Finds a stored frame by number, then the node within it by index.
 */
#include "app/views/common/frame_item.h"

#include "engine/capture/frame_database.h"

namespace tamsor {

FrameItem FetchFrameItem(FrameItemKey key) {
    // Sets the handle alone; node stays null if the frame is gone.
    FrameItem item{CFrameDatabase::Instance().GetStore().GetFrame(key.frameNumber)};
    if (item) {
        const CDecodeNode* node = item.layer->GetNode(key.itemIndex);
        item.node = node ? node : item.layer.Get();
    }
    return item;
}

FrameRange GetStoredFrames() {
    return CFrameDatabase::Instance().GetStore().GetKeptRange();
}

}  // namespace tamsor
