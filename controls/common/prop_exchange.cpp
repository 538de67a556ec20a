/*
 * Copies a control's properties to or from its owner's map; the direction is fixed at
 * construction, so the same calls can serve loading and saving.
 */
#include "controls/common/prop_exchange.h"

#include "controls/common/drawing.h"

namespace tamsor {

PropExchange::PropExchange(QVariantMap& values, Direction direction)
    : values_(values), direction_(direction) {
    if (direction == Direction::Save) {
        values_["Version"] = "1.0";
    }
}

void PropExchange::Color(const QString& name, QColor& color, const QColor& fallback) {
    if (direction_ == Direction::Load) {
        bool found = false;
        const uint stored = values_.value(name).toUInt(&found);
        // Red is the lowest byte, so 0x0000FF loads as pure red.
        color = found ? QColor(stored & 0xFF, stored >> 8 & 0xFF, stored >> 16 & 0xFF) : fallback;
    } else if (color.isValid()) {
        values_[name] = ToBgr(color);
    } else {
        values_.remove(name);
    }
}

}  // namespace tamsor
