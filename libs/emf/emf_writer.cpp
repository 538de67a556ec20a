/*
 * Turns drawing calls into one growing byte vector of little-endian records. Every record is
 * assembled in a Record and goes through Append, which fills in its size and counts it. The
 * constructor writes the header and the starting state; after that the setters keep one pen, one
 * brush and one font in fixed object slots, and drawing uses whatever is selected at that moment.
 * Finish comes last, because only then are the file size and record count in the header known.
 */
#include "libs/emf/emf_writer.h"

#include <algorithm>
#include <bit>
#include <string>

namespace tamsor::emf {

namespace {

constexpr std::uint32_t kSignature = 0x464D4520;  // " EMF"
constexpr std::uint32_t kVersion = 0x00010000;
constexpr std::uint32_t kHeaderSize = 108;
constexpr std::size_t kRecordSizeOffset = 4;
// Offsets from the start of the file, not of a record: Finish patches the header through them,
// which works because the header is the first record in bytes_.
constexpr std::size_t kFileSizeOffset = 48;
constexpr std::size_t kRecordCountOffset = 52;

// A reference screen whose size is a whole number of millimetres at 96 dpi.
constexpr Point kScreenPixels{1920, 1440};
constexpr Point kScreenMillimetres{508, 381};

// Slot 0 of the object table is reserved.
constexpr std::uint32_t kPenSlot = 1;
constexpr std::uint32_t kBrushSlot = 2;
constexpr std::uint32_t kFontSlot = 3;
// Slots 1 to 3 and the reserved one. A slot is deleted before it is filled again, so the count in
// the header holds however often pens, brushes and fonts change.
constexpr std::uint32_t kSlotCount = 4;

// Stock objects have the high bit set and take no slot. Selecting one frees an object of our own
// for deletion.
constexpr std::uint32_t kNullBrush = 0x80000005;
constexpr std::uint32_t kNullPen = 0x80000008;
constexpr std::uint32_t kSystemFont = 0x8000000D;

constexpr std::uint32_t kSolid = 0;
constexpr std::uint32_t kMapModeText = 1;
constexpr std::uint32_t kTransparent = 1;
constexpr std::uint32_t kAlignBaseline = 24;
constexpr std::uint32_t kCompatibleGraphicsMode = 1;
constexpr std::uint32_t kNormalWeight = 400;
constexpr std::uint32_t kDefaultCharset = 1;
constexpr std::size_t kMaxFaceLength = 31;
constexpr std::size_t kFontRecordSize = 332;
constexpr std::uint32_t kTextOffset = 76;
constexpr std::uint32_t kEofPaletteOffset = 16;
constexpr std::uint32_t kEofSize = 20;

// Multiplies in 64 bits before dividing, so that large sizes do not overflow: 96 pixels give 96 *
// 508 * 100 / 1920 = 2540, or 25.4 mm. It serves heights too, as 381 / 1440 is the same ratio.
std::int32_t HundredthsOfMillimetre(int pixels) {
    return static_cast<std::int32_t>(std::int64_t{pixels} * kScreenMillimetres.x * 100 / kScreenPixels.x);
}

std::size_t Aligned(std::size_t size) {
    return (size + 3) / 4 * 4;
}

// Overwrites four bytes that must already exist, lowest first whatever the host's byte order.
// Higher bits are dropped, so a negative number that was converted to size_t ends up as 32-bit
// two's complement: -12 is stored as F4 FF FF FF.
void Patch(std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

}  // namespace

enum class EmfWriter::RecordType : std::uint32_t {
    Header = 1,
    Polygon = 3,
    Polyline = 4,
    Eof = 14,
    SetMapMode = 17,
    SetBkMode = 18,
    SetTextAlign = 22,
    SetTextColor = 24,
    SelectObject = 37,
    CreatePen = 38,
    CreateBrushIndirect = 39,
    DeleteObject = 40,
    ExtCreateFontIndirectW = 82,
    ExtTextOutW = 84,
};

// One record under construction: little-endian fields after the type and a place for the size.
class EmfWriter::Record {
public:
    explicit Record(RecordType type) { Word(static_cast<std::uint32_t>(type)).Word(0); }

    Record& Word(std::size_t value) {
        bytes_.resize(bytes_.size() + 4);
        Patch(bytes_, bytes_.size() - 4, value);
        return *this;
    }
    Record& Pair(Point point) { return Word(point.x).Word(point.y); }
    Record& Float(float value) { return Word(std::bit_cast<std::uint32_t>(value)); }
    Record& EmptyRect() { return Pair({0, 0}).Pair({-1, -1}); }
    Record& String(std::u16string_view text) {
        for (const char16_t unit : text) {
            bytes_.push_back(static_cast<std::uint8_t>(unit));
            bytes_.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
        return PadTo(Aligned(bytes_.size()));
    }
    Record& PadTo(std::size_t size) {
        bytes_.resize(size);
        return *this;
    }

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

EmfWriter::EmfWriter(int width, int height, std::u16string_view application, std::u16string_view title) {
    std::u16string description(application);
    // One zero separates the two strings and two close them. The header counts them all: "A" and
    // "B" make 1 + 1 + 1 + 2 = 5 code units.
    description.append(1, u'\0').append(title).append(2, u'\0');

    Record header(RecordType::Header);
    // These bounds include their last pixel, hence the minus one; the frame after them takes the
    // full width and height.
    header.Pair({0, 0}).Pair({width - 1, height - 1});
    header.Pair({0, 0}).Pair({HundredthsOfMillimetre(width), HundredthsOfMillimetre(height)});
    header.Word(kSignature).Word(kVersion);
    header.Word(0).Word(0);  // file size and record count, known at the end
    header.Word(kSlotCount).Word(description.size()).Word(kHeaderSize);
    header.Word(0);  // palette entries
    header.Pair(kScreenPixels).Pair(kScreenMillimetres);
    header.Word(0).Word(0).Word(0);  // no pixel format, no OpenGL
    header.Pair({kScreenMillimetres.x * 1000, kScreenMillimetres.y * 1000});
    Append(header.String(description));

    AppendValue(RecordType::SetMapMode, kMapModeText);
    AppendValue(RecordType::SetBkMode, kTransparent);
    AppendValue(RecordType::SetTextAlign, kAlignBaseline);
    // Matches the empty pen_ and brush_, so the setters can compare against them from the first
    // call on.
    AppendValue(RecordType::SelectObject, kNullPen);
    AppendValue(RecordType::SelectObject, kNullBrush);
}

// An unchanged pen writes nothing. Otherwise the old one is released first, which frees the slot
// for its successor and leaves the null pen selected if there is none.
void EmfWriter::SetPen(std::optional<Pen> pen) {
    if (pen == pen_) {
        return;
    }
    if (pen_) {
        Release(kPenSlot, kNullPen);
    }
    pen_ = pen;
    if (pen) {
        Append(
            Record(RecordType::CreatePen).Word(kPenSlot).Word(kSolid).Pair({pen->width, 0}).Word(pen->color));
        AppendValue(RecordType::SelectObject, kPenSlot);
    }
}

void EmfWriter::SetBrush(std::optional<Color> brush) {
    if (brush == brush_) {
        return;
    }
    if (brush_) {
        Release(kBrushSlot, kNullBrush);
    }
    brush_ = brush;
    if (brush) {
        Append(Record(RecordType::CreateBrushIndirect).Word(kBrushSlot).Word(kSolid).Word(*brush).Word(0));
        AppendValue(RecordType::SelectObject, kBrushSlot);
    }
}

// Unlike pens and brushes, fonts are not compared: each call writes a new one, even for the same
// face and size.
void EmfWriter::SetFont(std::u16string_view face, int pixelSize) {
    if (hasFont_) {
        Release(kFontSlot, kSystemFont);
    }
    hasFont_ = true;

    Record font(RecordType::ExtCreateFontIndirectW);
    font.Word(kFontSlot);
    font.Word(-pixelSize);         // negative: the height of the em square, not of the cell
    font.Word(0).Word(0).Word(0);  // natural width, no rotation
    font.Word(kNormalWeight);
    font.Word(kDefaultCharset << 24);  // after the italic, underline and strike-out bytes
    font.Word(0);                      // default precisions, quality and pitch
    // The zeros of the padding also terminate a name that was cut to 31 code units.
    Append(font.String(face.substr(0, kMaxFaceLength)).PadTo(kFontRecordSize));
    AppendValue(RecordType::SelectObject, kFontSlot);
}

void EmfWriter::Polyline(std::span<const Point> points) {
    AppendPoints(RecordType::Polyline, points);
}

void EmfWriter::Polygon(std::span<const Point> points) {
    AppendPoints(RecordType::Polygon, points);
}

void EmfWriter::Text(Point baseline, std::u16string_view text, std::span<const std::int32_t> advances,
                     Color color) {
    if (text.empty()) {
        return;
    }
    // textColor_ starts empty, so the first text always writes its color.
    if (textColor_ != color) {
        textColor_ = color;
        AppendValue(RecordType::SetTextColor, color);
    }
    const float pixelSize = 100.0F * kScreenMillimetres.x / kScreenPixels.x;
    Record record(RecordType::ExtTextOutW);
    record.EmptyRect().Word(kCompatibleGraphicsMode).Float(pixelSize).Float(pixelSize);
    record.Pair(baseline).Word(text.size()).Word(kTextOffset);
    record.Word(0).EmptyRect();  // neither clipped nor opaque
    // The advances follow the padded string: three code units take 6 bytes, padded to 8, so the
    // advances start at 76 + 8 = 84.
    record.Word(kTextOffset + Aligned(text.size() * sizeof(char16_t))).String(text);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The array needs an entry for each code unit, so missing advances become 0 and surplus
        // ones are ignored.
        record.Word(i < advances.size() ? advances[i] : 0);
    }
    Append(record);
}

std::vector<std::uint8_t> EmfWriter::Finish() && {
    SetPen(std::nullopt);
    SetBrush(std::nullopt);
    if (hasFont_) {
        Release(kFontSlot, kSystemFont);
    }
    Append(Record(RecordType::Eof).Word(0).Word(kEofPaletteOffset).Word(kEofSize));
    // Both totals include the end record, so they are patched after it has been appended.
    Patch(bytes_, kFileSizeOffset, bytes_.size());
    Patch(bytes_, kRecordCountOffset, recordCount_);
    return std::move(bytes_);
}

void EmfWriter::Append(const Record& record) {
    const std::size_t start = bytes_.size();
    bytes_.insert(bytes_.end(), record.Bytes().begin(), record.Bytes().end());
    Patch(bytes_, start + kRecordSizeOffset, record.Bytes().size());
    ++recordCount_;
}

void EmfWriter::AppendValue(RecordType type, std::uint32_t value) {
    Append(Record(type).Word(value));
}

void EmfWriter::AppendPoints(RecordType type, std::span<const Point> points) {
    if (points.size() < 2) {
        return;
    }
    // The bounds grow from the first point rather than from zero, which keeps them tight: (5, 9)
    // and (7, 2) give (5, 2) to (7, 9).
    Point low = points.front();
    Point high = points.front();
    for (const Point& point : points) {
        low = {std::min(low.x, point.x), std::min(low.y, point.y)};
        high = {std::max(high.x, point.x), std::max(high.y, point.y)};
    }
    Record record(type);
    record.Pair(low).Pair(high).Word(points.size());
    for (const Point& point : points) {
        record.Pair(point);
    }
    Append(record);
}

// An object must not be deleted while it is selected.
void EmfWriter::Release(std::uint32_t slot, std::uint32_t stockObject) {
    AppendValue(RecordType::SelectObject, stockObject);
    AppendValue(RecordType::DeleteObject, slot);
}

}  // namespace tamsor::emf
