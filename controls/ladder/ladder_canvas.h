// The few shapes a ladder is made of, and the two surfaces that can take them. Interface thread.
#pragma once

#include <QColor>
#include <QFont>
#include <QPolygon>

#include "controls/common/box.h"
#include "libs/emf/emf_writer.h"

class QPainter;

namespace tamsor {

struct LadderPen {
    QColor color;
    int width = 1;
};

// No call takes a font: both surfaces get theirs once, in the constructor, so a caller that
// measures text has to measure with that same font or its boxes will not match the text.
class LadderCanvas {
public:
    virtual ~LadderCanvas() = default;

    virtual void Fill(const Box& box, const QColor& color) = 0;
    virtual void Polyline(const QPolygon& points, const LadderPen& pen) = 0;
    virtual void Polygon(const QPolygon& points, const LadderPen& pen, const QColor& fill) = 0;
    virtual void Text(QPoint baseline, const QString& text, const QColor& color) = 0;
};

// The screen or a printed page.
class PainterCanvas : public LadderCanvas {
public:
    PainterCanvas(QPainter& painter, const QFont& font);

    void Fill(const Box& box, const QColor& color) override;
    void Polyline(const QPolygon& points, const LadderPen& pen) override;
    void Polygon(const QPolygon& points, const LadderPen& pen, const QColor& fill) override;
    void Text(QPoint baseline, const QString& text, const QColor& color) override;

private:
    // Held by reference, so the painter has to outlive the canvas.
    QPainter& painter_;
};

// Draws through a writer of its own and needs no QPainter. Save can be called only on an rvalue,
// as in std::move(canvas).Save(path), which marks it as the last use of the canvas.
class MetafileCanvas : public LadderCanvas {
public:
    MetafileCanvas(QSize size, const QFont& font);

    void Fill(const Box& box, const QColor& color) override;
    void Polyline(const QPolygon& points, const LadderPen& pen) override;
    void Polygon(const QPolygon& points, const LadderPen& pen, const QColor& fill) override;
    void Text(QPoint baseline, const QString& text, const QColor& color) override;

    // Leaves no half-written file behind.
    bool Save(const QString& path) &&;

private:
    emf::EmfWriter writer_;
    // A copy, so the font passed in may go away after construction.
    QFont font_;
};

}  // namespace tamsor
