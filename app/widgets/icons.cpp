/*
 * Turns an SVG resource into an icon that follows the current palette. LoadIcon checks that the
 * resource exists and wraps its path in an engine; nothing is drawn until Qt asks for a size and
 * mode. Each request picks the ink from the palette, then looks in the shared pixmap cache, and
 * only a miss reads, tints and renders the SVG.
 */
#include "app/widgets/icons.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <algorithm>
#include <utility>

namespace tamsor {
namespace {

struct Accent {
    const char* name;
    const char* onLight;
    const char* onDark;
};

// The quotes are part of each search text, so only a whole attribute value matches, not the same
// letters inside an id or a longer word.
constexpr Accent kAccents[] = {
    {"\"blue\"", "\"#1f6fd0\"", "\"#6cb2ff\""},
    {"\"green\"", "\"#1e9048\"", "\"#55cf84\""},
    {"\"red\"", "\"#d13438\"", "\"#ff7a7d\""},
    {"\"orange\"", "\"#d07a00\"", "\"#ffb84d\""},
};

constexpr qreal kDisabledOpacity = 0.35;
constexpr int kMiddleLightness = 128;
constexpr int kSoftestDarkInk = 0x40;

// Pure black outlines look heavy beside text.
QColor InkFor(QIcon::Mode mode) {
    const auto role = mode == QIcon::Selected ? QPalette::HighlightedText : QPalette::WindowText;
    const QColor text = QGuiApplication::palette().color(QPalette::Active, role);
    // Black has lightness 0, below 64, and becomes the softer grey; white text stays as it is.
    return text.lightness() < kSoftestDarkInk ? QColor(0x3b, 0x42, 0x4c) : text;
}

QByteArray Tint(QByteArray svg, const QColor& ink, QIcon::Mode mode) {
    const bool onDark = ink.lightness() > kMiddleLightness;
    for (const Accent& accent : kAccents) {
        const char* color = onDark ? accent.onDark : accent.onLight;
        // Disabled accents turn into currentColor, so this loop must run before the final
        // replacement gives them the ink.
        svg.replace(accent.name, mode == QIcon::Disabled ? "\"currentColor\"" : color);
    }
    return svg.replace("currentColor", ink.name().toLatin1());
}

class CPaletteIconEngine : public QIconEngine {
public:
    explicit CPaletteIconEngine(QString path) : path_(std::move(path)) {}

    QIconEngine* clone() const override { return new CPaletteIconEngine(path_); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const int side = std::min(rect.width(), rect.height());
        QRect square(0, 0, side, side);
        square.moveCenter(rect.center());
        // At a scale of 1.5, a 40 x 24 rectangle gives a centred square of 24 drawn from 36
        // pixels.
        const QSize pixels = square.size() * painter->device()->devicePixelRatioF();
        painter->drawPixmap(square, pixmap(pixels, mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        const QColor ink = InkFor(mode);
        // The ink is in the key, so a palette change misses the old pixmaps without clearing the
        // cache.
        const QString key = QString("%1 %2 %3 %4").arg(path_, ink.name()).arg(side).arg(mode);
        QPixmap drawn;
        if (side > 0 && !QPixmapCache::find(key, &drawn)) {
            drawn = Draw(side, ink, mode);
            QPixmapCache::insert(key, drawn);
        }
        return drawn;
    }

private:
    QPixmap Draw(int side, const QColor& ink, QIcon::Mode mode) const {
        QPixmap drawn(side, side);
        drawn.fill(Qt::transparent);
        QFile file(path_);
        if (file.open(QIODevice::ReadOnly)) {
            QPainter painter(&drawn);
            QSvgRenderer(Tint(file.readAll(), ink, mode)).render(&painter);
            if (mode == QIcon::Disabled) {
                // Scales the alpha of the finished drawing, so overlapping strokes fade evenly;
                // the fill's black never shows.
                painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                painter.fillRect(drawn.rect(), QColor::fromRgbF(0, 0, 0, kDisabledOpacity));
            }
        }
        return drawn;
    }

    QString path_;
};

}  // namespace

QIcon LoadIcon(const QString& name) {
    const QString path = ":/icons/" + name + ".svg";
    if (!QFile::exists(path)) {
        qWarning("There is no icon named %s", qPrintable(name));
        return {};
    }
    // The icon owns the engine and deletes it.
    return QIcon(new CPaletteIconEngine(path));
}

}  // namespace tamsor
