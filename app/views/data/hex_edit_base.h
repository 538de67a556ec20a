// A hex editor for one byte buffer: addresses, hexadecimal bytes and characters, with a caret on a
// nibble, a selection and one highlighted range. Interface thread.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <optional>
#include <vector>

#include "app/views/data/hex_dump.h"

class QMenu;

namespace tamsor {

class CHexEditBase : public QAbstractScrollArea {
    Q_OBJECT

public:
    // A single-line control shows all bytes in one row, without border or scroll bars.
    enum class Style { MultiLine, SingleLine };
    enum class Nibble { High, Low };

    struct ColorPair {
        QColor background;
        QColor text;
    };
    struct Colors {
        ColorPair address{{90, 0, 0}, {255, 0, 0}};
        ColorPair hex{{180, 210, 190}, {0, 0, 255}};
        ColorPair characters{{0, 20, 0}, {0, 255, 0}};
        ColorPair highlight{{0, 90, 210}, {0, 200, 0}};
        QColor highlightFrame{0, 255, 255};
        ColorPair selectionWithoutFocus;
        ColorPair selectionWithFocus;
        QColor background{210, 210, 210};
    };

    // The clipboard format that holds a 32-bit little-endian count and then the bytes.
    static constexpr char kBinaryFormat[] = "BinaryData";

    explicit CHexEditBase(QWidget* parent = nullptr, Style style = Style::MultiLine);

    void SetData(std::span<const std::uint8_t> bytes);
    std::span<const std::uint8_t> GetData() const { return data_; }

    // A range that does not lie within the data is ignored.
    void SetSelection(ByteInterval range, bool makeVisible);
    std::optional<ByteInterval> GetSelection() const { return selection_; }
    void SetHighlight(std::optional<ByteInterval> range, bool makeVisible);
    std::optional<ByteInterval> GetHighlight() const { return highlight_; }
    int GetCaretPosition() const { return caret_.byte; }
    Nibble GetCaretNibble() const { return caret_.nibble; }
    // The two digits of a byte, in viewport coordinates.
    QRect GetByteRect(int byte) const;

    void SetShowAddress(bool show);
    void SetShowCharacters(bool show);
    void SetAddressDigits(int digits);
    void SetAddressGap(int pixels);
    void SetCharacterGap(int pixels);
    virtual void SetReadOnly(bool readOnly);
    void SetColors(const Colors& colors);
    // A font that is not of fixed pitch is refused.
    void SetFont(const QFont& font);
    // The host hears of the left button through the three mouse signals.
    void SetForwardMouseToParent(bool forward) { forwardMouseToParent_ = forward; }
    void SetParentOwnsContextMenu(bool parentOwns) { parentOwnsContextMenu_ = parentOwns; }

public slots:
    void Copy();
    void Paste();
    void SelectAll();

signals:
    void DataChanged();
    void SelectionChanged();
    void LeftButtonPressed();
    void LeftButtonReleased();
    void LeftButtonDoubleClicked();
    void ContextMenuRequested(const QPoint& globalPosition);

protected:
    // Lets a derived control add to the context menu before it opens.
    virtual void ExtendContextMenu(QMenu&) {}

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Caret {
        int byte = 0;
        Nibble nibble = Nibble::High;
    };
    // A column of bytes; x counts from the left of the unscrolled data area.
    struct Column {
        int x = 0;
        int width = 0;
        int digits = 1;  // characters that show a byte
        int stride = 1;  // characters from one byte to the next
    };
    struct Layout {
        qreal characterWidth = 1;
        int rowHeight = 1;
        QRect dataArea;
        int fullRows = 0;
        int visibleRows = 0;
        int bytesPerRow = 1;
        int addressWidth = 0;
        Column hex;
        Column characters;
    };
    struct AutoScroll {
        QBasicTimer timer;
        QPoint point;
        int direction = 0;
        int interval = 0;
        int countdown = 0;
    };

    int GetLength() const { return static_cast<int>(data_.size()); }
    bool IsMultiLine() const { return style_ == Style::MultiLine; }
    int GetTopRow() const;
    int GetContentLeft() const;
    void UpdateLayout();
    void ScrollIntoView(ByteInterval range);
    // The characters of a range that lies within one row.
    QRectF GetRunRect(const Column& column, ByteInterval run) const;
    void ChangeSelection(std::optional<ByteInterval> range);
    void PlaceCaret(Caret caret);

    std::optional<ByteInterval> GetShownPart(std::optional<ByteInterval> range) const;
    void PaintAddresses(QPainter& painter) const;
    void PaintColumn(QPainter& painter, const Column& column, const ColorPair& colors) const;
    void PaintText(QPainter& painter, const Column& column, ByteInterval range,
                   const ColorPair& colors) const;
    void PaintOutline(QPainter& painter, const Column& column, ByteInterval range) const;
    void PaintCaret(QPainter& painter) const;

    Caret HitTest(QPoint point) const;
    bool HandleCaretKey(int key, bool extend);
    void MoveCaret(int delta, Nibble nibble, bool extend);
    void TypeDigit(int digit);
    void SelectToCaret();
    void UpdateAutoScroll(QPoint point);
    void OnAutoScrollTick();
    bool CanPaste() const;

    const Style style_;
    std::vector<std::uint8_t> data_;
    HexFormat format_;
    int addressGap_ = 5;
    int characterGap_ = 5;
    bool readOnly_ = false;
    bool forwardMouseToParent_ = false;
    bool parentOwnsContextMenu_ = false;
    Colors colors_;
    QFont font_;
    Layout layout_;

    Caret caret_;
    bool caretLit_ = true;
    QBasicTimer blinkTimer_;
    std::optional<ByteInterval> selection_;
    std::optional<ByteInterval> highlight_;
    std::optional<int> dragAnchor_;
    std::optional<QPoint> dragOrigin_;  // set until the mouse has moved far enough to mean a drag
    AutoScroll autoScroll_;
    int wheelRemainder_ = 0;
};

}  // namespace tamsor
