// Decodes a stored item again, in full detail. Any thread.
#pragma once

#include "app/views/decode/decode_tree.h"

namespace tamsor {

struct FrameItem;

// Empty for a frame that is no longer stored and for a node that gives no text.
CDecodeTree DecodeFrameItem(const FrameItem& item);

}  // namespace tamsor
