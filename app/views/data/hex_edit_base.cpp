// The hex editor's settings, layout and scrolling.
#include "app/views/data/hex_edit_base.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QScrollBar>
#include <QtMath>
#include <algorithm>

namespace tamsor {
namespace {

constexpr int kBorder = 5;
constexpr int kAddressDigitsMask = 0xFF;

QFont DefaultFixedFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

}  // namespace

CHexEditBase::CHexEditBase(QWidget* parent, Style style)
    : QAbstractScrollArea(parent), style_(style), font_(DefaultFixedFont()) {
    colors_.selectionWithoutFocus = {palette().color(QPalette::Button), palette().color(QPalette::Text)};
    colors_.selectionWithFocus = {palette().color(QPalette::Highlight),
                                  palette().color(QPalette::HighlightedText)};
    if (!IsMultiLine()) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    UpdateLayout();
}

void CHexEditBase::SetData(std::span<const std::uint8_t> bytes) {
    data_ = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    highlight_.reset();
    dragAnchor_.reset();
    autoScroll_.timer.stop();
    ChangeSelection(std::nullopt);
    UpdateLayout();
    verticalScrollBar()->setValue(0);
    PlaceCaret({});
}

void CHexEditBase::SetSelection(ByteInterval range, bool makeVisible) {
    if (range.begin < 0 || range.begin > range.end || range.end >= GetLength() || range == selection_) {
        return;
    }
    ChangeSelection(range);
    if (makeVisible) {
        ScrollIntoView(range);
    }
}

void CHexEditBase::SetHighlight(std::optional<ByteInterval> range, bool makeVisible) {
    if (range == highlight_) {
        return;
    }
    highlight_ = range;
    if (range) {
        const bool inside = range->begin < GetLength();
        highlight_->end = inside ? std::min(range->end, GetLength() - 1) : range->begin;
        if (inside && makeVisible) {
            ScrollIntoView(*highlight_);
        }
    }
    viewport()->update();
}

QRect CHexEditBase::GetByteRect(int byte) const {
    return GetRunRect(layout_.hex, {byte, byte}).toRect();
}

void CHexEditBase::SetShowAddress(bool show) {
    format_.showAddress = show;
    UpdateLayout();
}

void CHexEditBase::SetShowCharacters(bool show) {
    format_.showCharacters = show;
    UpdateLayout();
}

void CHexEditBase::SetAddressDigits(int digits) {
    format_.addressDigits = digits & kAddressDigitsMask;
    UpdateLayout();
}

void CHexEditBase::SetAddressGap(int pixels) {
    addressGap_ = pixels;
    UpdateLayout();
}

void CHexEditBase::SetCharacterGap(int pixels) {
    characterGap_ = pixels;
    UpdateLayout();
}

void CHexEditBase::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
}

void CHexEditBase::SetColors(const Colors& colors) {
    colors_ = colors;
    viewport()->update();
}

void CHexEditBase::SetFont(const QFont& font) {
    if (QFontInfo(font).fixedPitch()) {
        font_ = font;
        UpdateLayout();
    }
}

void CHexEditBase::resizeEvent(QResizeEvent*) {
    UpdateLayout();
}

int CHexEditBase::GetTopRow() const {
    return verticalScrollBar()->value();
}

int CHexEditBase::GetContentLeft() const {
    return layout_.dataArea.left() - horizontalScrollBar()->value();
}

void CHexEditBase::UpdateLayout() {
    const QFontMetricsF metrics(font_, viewport());
    layout_.characterWidth = std::max(metrics.horizontalAdvance(u'0'), 1.0);
    layout_.rowHeight = std::max(qCeil(metrics.height()), 1);
    const auto widthOf = [this](int characters) { return qCeil(characters * layout_.characterWidth); };

    const int border = IsMultiLine() ? kBorder : 0;
    const QSize area = (viewport()->size() - QSize(2 * border, 2 * border)).expandedTo({0, 0});
    layout_.dataArea = QRect(QPoint(border, border), area);
    layout_.fullRows = area.height() / layout_.rowHeight;
    layout_.visibleRows = (area.height() + layout_.rowHeight - 1) / layout_.rowHeight;

    const int bytesPerRow = std::max(IsMultiLine() ? format_.bytesPerRow : GetLength(), 1);
    layout_.bytesPerRow = bytesPerRow;
    layout_.addressWidth = format_.showAddress ? widthOf(format_.addressDigits) + addressGap_ : 0;
    layout_.hex = {layout_.addressWidth, widthOf(3 * bytesPerRow - 1) + characterGap_, 2, 3};
    layout_.characters = {layout_.hex.x + layout_.hex.width,
                          format_.showCharacters ? widthOf(bytesPerRow) : 0, 1, 1};

    const int rows = (GetLength() + bytesPerRow - 1) / bytesPerRow;
    const int contentWidth = data_.empty() ? 0 : layout_.characters.x + layout_.characters.width;
    verticalScrollBar()->setPageStep(std::max(layout_.fullRows, 1));
    verticalScrollBar()->setRange(0, std::max(rows - std::max(layout_.fullRows, 1), 0));
    horizontalScrollBar()->setSingleStep(widthOf(1));
    horizontalScrollBar()->setPageStep(area.width());
    horizontalScrollBar()->setRange(0, std::max(contentWidth - area.width(), 0));
    viewport()->update();
}

void CHexEditBase::ScrollIntoView(ByteInterval range) {
    const int firstRow = range.begin / layout_.bytesPerRow;
    const int lastRow = range.end / layout_.bytesPerRow;
    const int rows = std::max(layout_.fullRows, 1);
    const bool startsAbove = firstRow < GetTopRow();
    const bool endsBelow = lastRow >= GetTopRow() + rows;
    const bool fillsView = firstRow <= GetTopRow() && lastRow >= GetTopRow() + rows - 1;
    if (!fillsView && (startsAbove || endsBelow)) {
        verticalScrollBar()->setValue(startsAbove ? firstRow : lastRow - rows + 1);
    }

    const QRect ends = GetByteRect(range.begin) | GetByteRect(range.end);
    const int pastRight = std::max(ends.right() - layout_.dataArea.right(), 0);
    const int roomLeft = ends.left() - layout_.dataArea.left();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + std::min(pastRight, roomLeft));
}

QRectF CHexEditBase::GetRunRect(const Column& column, ByteInterval run) const {
    const int row = run.begin / layout_.bytesPerRow - GetTopRow();
    const int firstCharacter = run.begin % layout_.bytesPerRow * column.stride;
    const int characters = (run.end - run.begin) * column.stride + column.digits;
    return QRectF(GetContentLeft() + column.x + firstCharacter * layout_.characterWidth,
                  layout_.dataArea.top() + row * layout_.rowHeight, characters * layout_.characterWidth,
                  layout_.rowHeight);
}

void CHexEditBase::ChangeSelection(std::optional<ByteInterval> range) {
    if (range != selection_) {
        selection_ = range;
        viewport()->update();
        emit SelectionChanged();
    }
}

void CHexEditBase::PlaceCaret(Caret caret) {
    caret_ = caret;
    caretLit_ = true;
    if (hasFocus() && !data_.empty() && QApplication::cursorFlashTime() > 0) {
        blinkTimer_.start(QApplication::cursorFlashTime() / 2, this);
    } else {
        blinkTimer_.stop();
    }
    viewport()->update();
}

void CHexEditBase::focusInEvent(QFocusEvent*) {
    PlaceCaret(caret_);
}

void CHexEditBase::focusOutEvent(QFocusEvent*) {
    PlaceCaret(caret_);
}

void CHexEditBase::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blinkTimer_.timerId()) {
        caretLit_ = !caretLit_;
        viewport()->update(GetByteRect(caret_.byte).adjusted(-1, 0, 1, 0));
    } else if (event->timerId() == autoScroll_.timer.timerId()) {
        OnAutoScrollTick();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

}  // namespace tamsor
