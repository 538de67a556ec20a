// The hex editor's keyboard, mouse, clipboard and context menu.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QtEndian>
#include <algorithm>

#include "app/views/data/hex_edit_base.h"

namespace tamsor {
namespace {

constexpr int kAutoScrollTickMs = 5;
constexpr int kSlowestAutoScrollTicks = 7;
constexpr int kPixelsPerAutoScrollStep = 5;
constexpr int kCountBytes = 4;
constexpr QPoint kKeyboardMenuPosition{5, 5};

bool IsClipboardKey(const QKeyEvent& key) {
    return key.matches(QKeySequence::Copy) || key.matches(QKeySequence::Paste) ||
           key.matches(QKeySequence::SelectAll);
}

}  // namespace

bool CHexEditBase::event(QEvent* event) {
    // These keys are the control's own, whatever the window's menus bind them to.
    if (event->type() == QEvent::ShortcutOverride && IsClipboardKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void CHexEditBase::keyPressEvent(QKeyEvent* event) {
    if (data_.empty()) {
        event->ignore();
        return;
    }
    bool isDigit = false;
    const int digit = event->text().left(1).toInt(&isDigit, 16);
    if (event->matches(QKeySequence::Copy)) {
        Copy();
    } else if (event->matches(QKeySequence::Paste)) {
        Paste();
    } else if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
    } else if (isDigit && !readOnly_) {
        TypeDigit(digit);
    } else if (!HandleCaretKey(event->key(), event->modifiers().testFlag(Qt::ShiftModifier))) {
        event->ignore();
    }
}

bool CHexEditBase::HandleCaretKey(int key, bool extend) {
    const int row = layout_.bytesPerRow;
    const int page = std::max(layout_.visibleRows - 1, 0) * row;
    const bool high = caret_.nibble == Nibble::High;
    const Nibble other = high ? Nibble::Low : Nibble::High;
    const struct {
        int key;
        int delta;
        Nibble nibble;
    } moves[] = {
        {Qt::Key_PageUp, -page, caret_.nibble},     {Qt::Key_PageDown, page, caret_.nibble},
        {Qt::Key_Up, -row, caret_.nibble},          {Qt::Key_Down, row, caret_.nibble},
        {Qt::Key_Left, high ? -1 : 0, other},       {Qt::Key_Right, high ? 0 : 1, other},
        {Qt::Key_Home, -GetLength(), Nibble::High}, {Qt::Key_End, GetLength(), Nibble::Low},
    };
    for (const auto& move : moves) {
        if (move.key == key) {
            MoveCaret(move.delta, move.nibble, extend);
            return true;
        }
    }
    return false;
}

void CHexEditBase::MoveCaret(int delta, Nibble nibble, bool extend) {
    if (!extend) {
        dragAnchor_.reset();
        ChangeSelection(std::nullopt);
    } else if (!dragAnchor_) {
        dragAnchor_ = caret_.byte;
    }
    const int byte = caret_.byte + delta;
    if (byte >= GetLength()) {
        PlaceCaret({GetLength() - 1, Nibble::Low});
    } else {
        PlaceCaret(byte < 0 ? Caret{} : Caret{byte, nibble});
    }
    SelectToCaret();
    ScrollIntoView({caret_.byte, caret_.byte});
}

void CHexEditBase::TypeDigit(int digit) {
    std::uint8_t& byte = data_[caret_.byte];
    if (caret_.nibble == Nibble::High) {
        byte = static_cast<std::uint8_t>(digit * 16 + byte % 16);
        MoveCaret(0, Nibble::Low, false);
    } else {
        byte = static_cast<std::uint8_t>(byte / 16 * 16 + digit);
        MoveCaret(1, Nibble::High, false);
    }
    emit DataChanged();
}

void CHexEditBase::SelectToCaret() {
    if (dragAnchor_) {
        ChangeSelection(
            ByteInterval{std::min(*dragAnchor_, caret_.byte), std::max(*dragAnchor_, caret_.byte)});
    }
}

CHexEditBase::Caret CHexEditBase::HitTest(QPoint point) const {
    const qreal x = point.x() - GetContentLeft() - layout_.hex.x + layout_.characterWidth / 2;
    const int lastCharacter = layout_.bytesPerRow * layout_.hex.stride - 1;
    const int character = std::clamp(static_cast<int>(x / layout_.characterWidth), 0, lastCharacter);
    const int row = std::clamp((point.y() - layout_.dataArea.top()) / layout_.rowHeight, 0,
                               std::max(layout_.visibleRows - 1, 0));
    const int byte = (GetTopRow() + row) * layout_.bytesPerRow + character / layout_.hex.stride;
    return {std::min(byte, GetLength() - 1),
            character % layout_.hex.stride == 0 ? Nibble::High : Nibble::Low};
}

void CHexEditBase::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || data_.empty()) {
        return;
    }
    PlaceCaret(HitTest(event->pos()));
    dragOrigin_ = event->pos();
    dragAnchor_ = caret_.byte;
    ChangeSelection(std::nullopt);
    if (forwardMouseToParent_) {
        emit LeftButtonPressed();
    }
}

void CHexEditBase::mouseMoveEvent(QMouseEvent* event) {
    if (!event->buttons().testFlag(Qt::LeftButton) || !dragAnchor_) {
        return;
    }
    if (dragOrigin_ && (event->pos() - *dragOrigin_).manhattanLength() < QApplication::startDragDistance()) {
        return;
    }
    dragOrigin_.reset();
    UpdateAutoScroll(event->pos());
    PlaceCaret(HitTest(event->pos()));
    SelectToCaret();
}

void CHexEditBase::UpdateAutoScroll(QPoint point) {
    const QRect& area = layout_.dataArea;
    const int outside = std::max(area.top() - point.y(), point.y() - area.bottom());
    if (!IsMultiLine() || area.contains(point)) {
        autoScroll_.timer.stop();
        return;
    }
    if (outside <= 0) {
        // Beside the rows: a scroll under way goes on, towards the new point.
        autoScroll_.point = point;
        return;
    }
    autoScroll_.point = point;
    autoScroll_.direction = point.y() < area.top() ? -1 : 1;
    autoScroll_.interval = std::max(kSlowestAutoScrollTicks - (outside + 1) / kPixelsPerAutoScrollStep, 1);
    if (!autoScroll_.timer.isActive()) {
        autoScroll_.countdown = autoScroll_.interval;
        autoScroll_.timer.start(kAutoScrollTickMs, this);
    }
}

void CHexEditBase::OnAutoScrollTick() {
    if (--autoScroll_.countdown > 0) {
        return;
    }
    autoScroll_.countdown = autoScroll_.interval;
    verticalScrollBar()->setValue(GetTopRow() + autoScroll_.direction);
    PlaceCaret(HitTest(autoScroll_.point));
    SelectToCaret();
}

void CHexEditBase::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || data_.empty()) {
        return;
    }
    autoScroll_.timer.stop();
    if (forwardMouseToParent_) {
        emit LeftButtonReleased();
    }
}

void CHexEditBase::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || data_.empty()) {
        return;
    }
    PlaceCaret(HitTest(event->pos()));
    const bool inHighlight = highlight_ && highlight_->Contains(caret_.byte);
    ChangeSelection(inHighlight ? *highlight_ : ByteInterval{caret_.byte, caret_.byte});
    if (forwardMouseToParent_) {
        emit LeftButtonDoubleClicked();
    }
}

void CHexEditBase::wheelEvent(QWheelEvent* event) {
    if (event->angleDelta().y() == 0) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // Touch pads report fractions of a notch.
    wheelRemainder_ += event->angleDelta().y();
    verticalScrollBar()->setValue(GetTopRow() - wheelRemainder_ / QWheelEvent::DefaultDeltasPerStep);
    wheelRemainder_ %= QWheelEvent::DefaultDeltasPerStep;
}

void CHexEditBase::contextMenuEvent(QContextMenuEvent* event) {
    if (parentOwnsContextMenu_) {
        if (forwardMouseToParent_) {
            emit ContextMenuRequested(event->globalPos());
        }
        return;
    }
    const bool byMouse = event->reason() == QContextMenuEvent::Mouse;
    if (byMouse && !data_.empty()) {
        const Caret hit = HitTest(event->pos());
        if (!selection_ || !selection_->Contains(hit.byte)) {
            ChangeSelection(std::nullopt);
            PlaceCaret(hit);
        }
    }
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("Copy"), this, &CHexEditBase::Copy)->setEnabled(selection_.has_value());
    menu->addAction(tr("Paste"), this, &CHexEditBase::Paste)->setEnabled(CanPaste());
    ExtendContextMenu(*menu);
    menu->popup(byMouse ? event->globalPos() : viewport()->mapToGlobal(kKeyboardMenuPosition));
}

void CHexEditBase::Copy() {
    if (!selection_) {
        return;
    }
    const int count = selection_->end - selection_->begin + 1;
    QByteArray block(kCountBytes, 0);
    qToLittleEndian<quint32>(count, block.data());
    block.append(reinterpret_cast<const char*>(&data_[selection_->begin]), count);

    HexFormat shown = format_;
    shown.bytesPerRow = layout_.bytesPerRow;
    auto* contents = new QMimeData;
    contents->setData(kBinaryFormat, block);
    contents->setText(QString::fromStdString(FormatHexDump(data_, *selection_, shown, "\r\n")));
    QApplication::clipboard()->setMimeData(contents);
}

bool CHexEditBase::CanPaste() const {
    const QMimeData* contents = QApplication::clipboard()->mimeData();
    return !readOnly_ && !data_.empty() && contents && contents->hasFormat(kBinaryFormat);
}

void CHexEditBase::Paste() {
    const QByteArray block = CanPaste() ? QApplication::clipboard()->mimeData()->data(kBinaryFormat) : "";
    if (block.size() <= kCountBytes) {
        return;
    }
    const int target = selection_ ? selection_->begin : caret_.byte;
    // Another program may have written the block, so its count is not trusted.
    const auto count = static_cast<int>(std::min<qint64>(
        {qFromLittleEndian<quint32>(block.data()), block.size() - kCountBytes, GetLength() - target}));
    if (count == 0) {
        return;
    }
    std::copy_n(block.begin() + kCountBytes, count, data_.begin() + target);
    SetSelection({target, target + count - 1}, true);
    PlaceCaret({target + count - 1, Nibble::Low});
    emit DataChanged();
}

void CHexEditBase::SelectAll() {
    SetSelection({0, GetLength() - 1}, true);
}

}  // namespace tamsor
