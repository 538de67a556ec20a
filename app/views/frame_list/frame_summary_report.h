// The printed "Frame Summary". Interface thread.
#pragma once

#include <span>

#include "app/views/frame_list/frame_row_formatter.h"

namespace tamsor {

struct PrintSection;

// Returns the number of pages.
int PrintFrameSummary(const PrintSection& section, std::span<const EntryHandle> entries,
                      const CFrameRowFormatter& formatter);

}  // namespace tamsor
