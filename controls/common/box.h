// A rectangle given by its four edges. Unlike QRect's, its right edge is the left edge plus the width.
#pragma once

#include <QRect>
#include <algorithm>

namespace tamsor {

struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static Box OfSize(QSize size) { return {0, 0, size.width(), size.height()}; }

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return Width() <= 0 || Height() <= 0; }
    QPoint Center() const { return {(left + right) / 2, (top + bottom) / 2}; }
    QRect ToRect() const { return {left, top, Width(), Height()}; }

    Box Grown(int margin) const { return {left - margin, top - margin, right + margin, bottom + margin}; }
    Box ClippedTo(const Box& other) const {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }
    // A point on an edge is outside.
    bool Surrounds(QPoint point) const {
        return left < point.x() && point.x() < right && top < point.y() && point.y() < bottom;
    }

    bool operator==(const Box&) const = default;
};

}  // namespace tamsor
