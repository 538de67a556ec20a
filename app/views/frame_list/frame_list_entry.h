// One row of the frame list: an item of a stored frame. It never changes, so any thread may read it.
#pragma once

#include "app/views/common/frame_item.h"
#include "engine/base/frame_heap.h"

namespace tamsor {

// In seconds. They stay with the row because a frame that returns from the disk cache has lost them.
struct RowTimes {
    double absolute = 0;
    double sincePreviousRow = 0;
    double sincePreviousCallRow = 0;
};

// Rows are numbered from 1 as they arrive; a number is not used again until the list starts anew.
using EntryNumber = std::uint32_t;
inline constexpr EntryNumber kNoEntry = 0;

// Entries live on the frame heap: a cleared list lets go of them on another thread, and there they would
// fill the interface thread's heap with blocks that its next large request has to sort out at once.
class CFrameListEntry final : public ReferenceInterface, public FrameHeapObject {
public:
    CFrameListEntry(EntryNumber entryNumber, FrameItemKey key, const RowTimes& times)
        : entryNumber_(entryNumber), key_(key), times_(times) {}

    EntryNumber GetEntryNumber() const { return entryNumber_; }
    FrameItemKey GetKey() const { return key_; }
    FrameNumber GetFrameNumber() const { return key_.frameNumber; }
    std::uint16_t GetItemIndex() const { return key_.itemIndex; }
    const RowTimes& GetTimes() const { return times_; }

private:
    EntryNumber entryNumber_;
    FrameItemKey key_;
    RowTimes times_;
};

using EntryHandle = Handle<const CFrameListEntry>;

}  // namespace tamsor
