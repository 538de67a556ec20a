// A read-only edit that pops up over a list cell or a tree item so that part of its text can be
// selected. Closing it copies the selection. Interface thread.
#pragma once

#include <QLineEdit>

namespace tamsor {

class CPopupEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit CPopupEdit(QWidget* parent);

    void PopUp(const QRect& rect, const QString& text, bool selectAll = false);
    // With notify, the selection is copied and PopDownComplete is emitted.
    void PopDown(QWidget* focusWindow, bool notify);

signals:
    void PopDownComplete();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool isOpen_ = false;
};

}  // namespace tamsor
