/*
 * Reads a layer's colour from the preferences and fits it to the palette.
 */
#include "app/views/common/layer_color.h"

#include <QPalette>
#include <algorithm>

#include "app/settings/store/tsq_preference_manager.h"
#include "app/widgets/qt_conversions.h"

namespace tamsor {

QColor GetLayerColor(std::uint32_t layer, const QPalette& palette) {
    const QColor color = ToQColor(thePreferences().decodeTreeView.GetColor(layer));
    if (palette.color(QPalette::Base).lightness() >= palette.color(QPalette::Text).lightness()) {
        return color;
    }
    // Mirrors a dark colour's lightness, 0.2 becoming 0.8, and keeps a light one; hue and
    // saturation stay.
    const float lightness = std::max(color.lightnessF(), 1 - color.lightnessF());
    return QColor::fromHslF(color.hslHueF(), color.hslSaturationF(), lightness);
}

}  // namespace tamsor
