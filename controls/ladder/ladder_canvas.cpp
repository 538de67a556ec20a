/*
 * Offers the same four drawing operations on two targets: a QPainter, and a metafile built up in
 * memory. Each operation sets the pen, brush or color it uses, so the result does not depend on
 * what was drawn before; only the font is fixed at construction. The metafile reaches the disk in
 * Save(), which uses the canvas up.
 */
#include "controls/ladder/ladder_canvas.h"

#include <QFile>
#include <QPainter>

#include "controls/common/drawing.h"

namespace tamsor {

namespace {

QPen ToQPen(const LadderPen& pen) {
    return {pen.color, static_cast<qreal>(pen.width), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin};
}

std::vector<emf::Point> ToEmf(const QPolygon& polygon) {
    std::vector<emf::Point> points;
    for (const QPoint& point : polygon) {
        points.push_back({point.x(), point.y()});
    }
    return points;
}

}  // namespace

// The painter stays the caller's and must outlive the canvas. Its font and antialiasing are
// changed here and not restored.
PainterCanvas::PainterCanvas(QPainter& painter, const QFont& font) : painter_(painter) {
    painter_.setFont(font);
    painter_.setRenderHint(QPainter::Antialiasing);
}

void PainterCanvas::Fill(const Box& box, const QColor& color) {
    painter_.fillRect(box.ToRect(), color);
}

// Stroking a long zigzag as one outline is slow; its segments look the same.
void PainterCanvas::Polyline(const QPolygon& points, const LadderPen& pen) {
    // Flat caps end every segment exactly at its points, where round ones would overlap at the
    // joints. Four points give three lines, and fewer than two draw nothing.
    painter_.setPen(QPen(pen.color, pen.width, Qt::SolidLine, Qt::FlatCap));
    for (qsizetype i = 1; i < points.size(); ++i) {
        painter_.drawLine(points[i - 1], points[i]);
    }
}

void PainterCanvas::Polygon(const QPolygon& points, const LadderPen& pen, const QColor& fill) {
    painter_.setPen(ToQPen(pen));
    painter_.setBrush(fill);
    painter_.drawPolygon(points);
}

void PainterCanvas::Text(QPoint baseline, const QString& text, const QColor& color) {
    painter_.setPen(color);
    painter_.drawText(baseline, text);
}

// The font needs a size set in pixels: pixelSize() returns -1 for one sized in points.
MetafileCanvas::MetafileCanvas(QSize size, const QFont& font)
    : writer_(size.width(), size.height(), u"Vantrel", u"Ladder Control"), font_(font) {
    writer_.SetFont(font.family().toStdU16String(), font.pixelSize());
}

void MetafileCanvas::Fill(const Box& box, const QColor& color) {
    const emf::Point corners[] = {
        {box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
    // Without a pen no outline is drawn, which would otherwise widen the box by part of its width.
    writer_.SetPen(std::nullopt);
    writer_.SetBrush(ToBgr(color));
    writer_.Polygon(corners);
}

void MetafileCanvas::Polyline(const QPolygon& points, const LadderPen& pen) {
    writer_.SetPen(emf::Pen{ToBgr(pen.color), pen.width});
    writer_.SetBrush(std::nullopt);
    writer_.Polyline(ToEmf(points));
}

void MetafileCanvas::Polygon(const QPolygon& points, const LadderPen& pen, const QColor& fill) {
    writer_.SetPen(emf::Pen{ToBgr(pen.color), pen.width});
    writer_.SetBrush(ToBgr(fill));
    writer_.Polygon(ToEmf(points));
}

void MetafileCanvas::Text(QPoint baseline, const QString& text, const QColor& color) {
    // Positions are rounded rather than widths, so the error does not add up along the text.
    const QFontMetricsF metrics(font_);
    // Three characters 4.4 wide end at 4.4, 8.8 and 13.2, rounded 4, 9 and 13, so the advances are
    // 4, 5 and 4. Rounding each width would give 12 in total. There is one advance per UTF-16
    // unit, matching the string passed along with them.
    std::vector<std::int32_t> advances;
    qreal position = 0;
    for (const QChar character : text) {
        const qreal next = position + metrics.horizontalAdvance(character);
        advances.push_back(qRound(next) - qRound(position));
        position = next;
    }
    writer_.Text({baseline.x(), baseline.y()}, text.toStdU16String(), advances, ToBgr(color));
}

// Callable only on an rvalue, since Finish() consumes the writer and nothing can be drawn or saved
// afterwards.
bool MetafileCanvas::Save(const QString& path) && {
    const std::vector<std::uint8_t> bytes = std::move(writer_).Finish();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const qint64 size = std::ssize(bytes);
    // A write may only fill QFile's buffer, so the flush is needed for an error such as a full
    // disk to show up here.
    const bool written =
        file.write(reinterpret_cast<const char*>(bytes.data()), size) == size && file.flush();
    if (!written) {
        // Keeps a cut-off metafile from being left behind under the chosen name. Opening had
        // already emptied any earlier file there.
        file.remove();
    }
    return written;
}

}  // namespace tamsor
