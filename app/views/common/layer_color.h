// The colour of a decode layer, shared by the decode tree and the data views. Interface thread.
#pragma once

#include <QColor>
#include <cstdint>

class QPalette;

namespace tamsor {

// The stored colours suit a light background; on a dark one they are shown lighter.
QColor GetLayerColor(std::uint32_t layer, const QPalette& palette);

}  // namespace tamsor
