// One row of the frame list: an item of a stored frame. It never changes, so any thread may read it.
#pragma once

#include "app/views/common/frame_item.h"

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

class CFrameListEntry final : public ReferenceInterface {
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
