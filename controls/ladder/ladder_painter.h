// Draws one laid-out page of a ladder on a canvas. Interface thread.
#pragma once

#include <QColor>

#include "controls/ladder/ladder_types.h"

namespace tamsor {

class LadderCanvas;
class LadderLayout;
struct LadderText;

struct LadderColors {
    QColor background = Qt::white;
    QColor text = Qt::black;
    QColor arrow = Qt::black;
    QColor arrowHead = Qt::white;
    QColor hot = Qt::black;
    QColor selected = Qt::black;
};

class LadderPainter {
public:
    // `hot` is the item under the mouse.
    LadderPainter(LadderCanvas& canvas, const LadderLayout& layout, const LadderColors& colors,
                  LadderItem hot = {});

    void DrawLadder();

private:
    void DrawEventPairBands();
    void DrawNodeHeader(int position);
    void DrawHatch(const Box& bar);
    void DrawEventArrow(int row);
    void DrawLabel(const LadderText& label, const QColor& color);
    QColor ColorOf(LadderItem item, const QColor& normal) const;

    LadderCanvas& canvas_;
    const LadderLayout& layout_;
    LadderColors colors_;
    LadderItem hot_;
    LadderItem selected_;
};

}  // namespace tamsor
