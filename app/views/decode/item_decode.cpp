/*
 * Dumps the item's node as text and builds the tree from that, or an empty one.
 */
#include "app/views/decode/item_decode.h"

#include <sstream>

#include "app/views/common/frame_item.h"

namespace tamsor {

CDecodeTree DecodeFrameItem(const FrameItem& item) {
    std::ostringstream text;
    return item && item.node->Dump(0, 0, text) ? CDecodeTree(text.view()) : CDecodeTree();
}

}  // namespace tamsor
