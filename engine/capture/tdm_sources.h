// Opening the capture sources of the TDM boards that the user selected. Interface thread.
#pragma once

#include <span>

#include "engine/capture/sources/tdm_source.h"

namespace tamsor {

class CFrameDatabase;

// One source a board: a board chosen twice, or one whose source is open already, opens nothing more.
void OpenTdmSources(CFrameDatabase& database, std::span<const TdmSourceSettings> boards);

}  // namespace tamsor
