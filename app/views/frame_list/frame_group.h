// Packets that a call window shows as one arrow: a run of one fax signal, or one telephone event.
#pragma once

#include <memory>
#include <vector>

#include "app/views/common/frame_item.h"

namespace tamsor {

struct CFrameGroup {
    std::vector<FrameItemKey> packets;  // in call order
    std::vector<const CFrameGroup*> mergedGroups;
};

using FrameGroupList = std::vector<std::unique_ptr<CFrameGroup>>;

}  // namespace tamsor
