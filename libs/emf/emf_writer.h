// Builds an enhanced metafile (EMF) in memory from lines, polygons and text. Coordinates are pixels at
// 96 dpi with y growing downwards. Any thread, one at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tamsor::emf {

// 0x00BBGGRR
using Color = std::uint32_t;

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct Pen {
    Color color = 0;
    std::int32_t width = 1;

    bool operator==(const Pen&) const = default;
};

class EmfWriter {
public:
    EmfWriter(int width, int height, std::u16string_view application, std::u16string_view title);

    // The outline and the fill of what is drawn next; at first there is neither.
    void SetPen(std::optional<Pen> pen);
    void SetBrush(std::optional<Color> brush);
    void SetFont(std::u16string_view face, int pixelSize);

    void Polyline(std::span<const Point> points);
    void Polygon(std::span<const Point> points);
    // `advances` holds the width of each code unit, so that a reader with other fonts keeps the layout.
    void Text(Point baseline, std::u16string_view text, std::span<const std::int32_t> advances, Color color);

    // The complete file.
    std::vector<std::uint8_t> Finish() &&;

private:
    class Record;
    enum class RecordType : std::uint32_t;

    void Append(const Record& record);
    void AppendValue(RecordType type, std::uint32_t value);
    void AppendPoints(RecordType type, std::span<const Point> points);
    void Release(std::uint32_t slot, std::uint32_t stockObject);

    std::vector<std::uint8_t> bytes_;
    std::uint32_t recordCount_ = 0;
    std::optional<Pen> pen_;
    std::optional<Color> brush_;
    std::optional<Color> textColor_;
    bool hasFont_ = false;
};

}  // namespace tamsor::emf
