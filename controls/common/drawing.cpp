#include "controls/common/drawing.h"

#include <QFontDatabase>
#include <QPainter>
#include <cmath>

namespace tamsor {

namespace {

constexpr double kPixelsPerTenthOfPoint = 96.0 / 720.0;
constexpr double kPixelsPerInchOfPaper = 100.0;
constexpr int kMaxFontPixels = 1000;

double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& color) {
    return 0.2126 * Linear(color.redF()) + 0.7152 * Linear(color.greenF()) + 0.0722 * Linear(color.blueF());
}

QColor Mix(const QColor& from, const QColor& to, int percent) {
    const auto mix = [percent](int a, int b) { return a + (b - a) * percent / 100; };
    return {mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue())};
}

}  // namespace

QFont ControlFont(const QString& name, const QString& fallback, int tenthsOfPoint) {
    QFont font(QFontDatabase::hasFamily(name) ? name : fallback);
    font.setPixelSize(std::clamp(qRound(tenthsOfPoint * kPixelsPerTenthOfPoint), 1, kMaxFontPixels));
    // Widths that are not fitted to the screen's pixel grid hold at every scale.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

double Contrast(const QColor& a, const QColor& b) {
    const double ratio = (Luminance(a) + 0.05) / (Luminance(b) + 0.05);
    return std::max(ratio, 1 / ratio);
}

QColor Legible(const QColor& color, const QColor& other, double contrast) {
    constexpr int kStepPercent = 5;
    const QColor extreme = Contrast(Qt::black, other) > Contrast(Qt::white, other) ? Qt::black : Qt::white;
    for (int percent = 0; percent < 100; percent += kStepPercent) {
        const QColor mixed = Mix(color, extreme, percent);
        if (Contrast(mixed, other) >= contrast) {
            return mixed;
        }
    }
    return extreme;
}

Box ScaleToPaper(QPainter& painter, const QRect& target) {
    const int dotsPerInch = painter.isActive() ? painter.device()->logicalDpiY() : 0;
    const double scale = std::max(1.0, dotsPerInch / kPixelsPerInchOfPaper);
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    return {0, 0, static_cast<int>(target.width() / scale), static_cast<int>(target.height() / scale)};
}

}  // namespace tamsor
