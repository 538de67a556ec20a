#include "app/views/common/popup_edit.h"

#include <QKeyEvent>
#include <utility>

namespace tamsor {

CPopupEdit::CPopupEdit(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    hide();
}

void CPopupEdit::PopUp(const QRect& rect, const QString& text, bool selectAll) {
    setText(text);
    setCursorPosition(0);
    setGeometry(rect);
    isOpen_ = true;
    show();
    if (selectAll) {
        this->selectAll();
    }
    setFocus();
}

void CPopupEdit::PopDown(QWidget* focusWindow, bool notify) {
    // Closing moves the focus, which asks to close again.
    if (!std::exchange(isOpen_, false)) {
        return;
    }
    if (notify) {
        copy();
    }
    if (focusWindow) {
        focusWindow->setFocus();
    }
    hide();
    if (notify) {
        emit PopDownComplete();
    }
}

void CPopupEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        PopDown(parentWidget(), key != Qt::Key_Escape);
    } else {
        QLineEdit::keyPressEvent(event);
    }
    // The list underneath must not move while its cell is covered.
    event->accept();
}

void CPopupEdit::focusOutEvent(QFocusEvent* event) {
    // The edit's own context menu takes the focus only for a moment.
    if (event->reason() != Qt::PopupFocusReason) {
        PopDown(nullptr, true);
    }
    QLineEdit::focusOutEvent(event);
}

}  // namespace tamsor
