// Draws a laid-out graph: the picture, the buttons and the overlays, each on its own so that the picture
// can be kept between paints. Interface thread.
#pragma once

#include <QPainter>

#include "controls/graph/graph_layout.h"
#include "controls/graph/graph_scales.h"

namespace tamsor {

struct GraphColors {
    QColor background = Qt::white;
    QColor foreground = Qt::black;
};

// Where the percentage of a bar goes: across the bar when it is wide enough, else along it, reading
// upwards, in a font no taller than the bar is wide; on the bar when the bar is tall enough, else just
// above it; in the hue given, made as light or dark as it takes to be read on what lies behind it. Not
// shown where even the smallest font would spill over the bar's sides.
struct PercentagePlacement {
    bool shown = false;
    bool alongBar = false;
    QFont font;
    QRectF box;  // what the text covers
    QColor color;
};

struct PercentageBar {
    double left = 0;
    double width = 0;
    double top = 0;
    QColor color;
};

PercentagePlacement PlacePercentage(const QString& text, const QFont& font, const PercentageBar& bar,
                                    double baseline, double plotTop, const QColor& background,
                                    const QColor& hue);

class GraphPainter {
public:
    GraphPainter(QPainter& painter, const GraphModel& model, const GraphLayout& layout,
                 const GraphColors& colors);

    // Only the frame while there is no data set.
    void DrawGraph();
    // -1 stands for no button.
    void DrawButtons(int hovered, int pressed);
    void DrawOverlays(const GraphOverlays& overlays);

private:
    void DrawFrame();
    void DrawKey();
    void DrawAxes();
    void DrawXTics();
    void DrawValueTics(const std::vector<GraphTic>& tics, int axisX);
    void DrawTimeRuler();

    void DrawBars(int set);
    void DrawPercentage(const CGraphDataSet& set, const GraphColumn& lastBar, int barWidth);
    void DrawCurves();
    void DrawCurve(int set);
    void DrawJitterTrace();
    const GraphEnvelope& Envelope(int set, bool firstQuadrant) const;

    void Invert(double left, double right);
    void DrawDottedLine(int sample, const QColor& color);

    // Fills whole device pixels, so that thin lines are sharp and equally thick at every screen scale.
    void FillSharp(double x, double y, double width, double height, const QColor& color);
    QRectF TextRect(QPointF anchor, Qt::Alignment alignment, const QString& text) const;
    void DrawText(QPointF anchor, Qt::Alignment alignment, const QString& text);
    void UseFont(const QFont& font, const QColor& color);

    QPainter& painter_;
    const GraphModel& model_;
    const GraphLayout& layout_;
    const Box& plot_;
    GraphColors colors_;
    int baseline_;
    double dotsPerPixel_;
    // Printers cannot combine what they draw with what is already there.
    bool hasRasterOperations_;
};

}  // namespace tamsor
