// Fonts, colours and paper scaling that the ladder and the graph have in common. Interface thread.
#pragma once

#include <QColor>
#include <QFont>

#include "controls/common/box.h"

class QPainter;

namespace tamsor {

// The named font, or `fallback` where it is not installed. Its size is fixed in screen pixels, so it
// grows on paper by the painter's scale alone.
QFont ControlFont(const QString& name, const QString& fallback, int tenthsOfPoint);

// 0x00BBGGRR, the form colours have in files.
inline uint ToBgr(const QColor& color) {
    return color.red() | color.green() << 8 | color.blue() << 16;
}

// The ratio of two luminances, from 1 to 21, as accessibility guidelines define it.
double Contrast(const QColor& a, const QColor& b);
constexpr double kLineContrast = 3.0;
constexpr double kTextContrast = 4.5;

// `color`, made lighter or darker only as far as it takes to stand out from `other`.
QColor Legible(const QColor& color, const QColor& other, double contrast = kTextContrast);

// Sets the painter up so that drawing in screen pixels fills `target` at a natural size (six dots to the
// pixel at 600 dpi), and returns the target in those pixels. The caller saves and restores the painter.
Box ScaleToPaper(QPainter& painter, const QRect& target);

}  // namespace tamsor
