// Cursors that show for as long as an operation lasts. Interface thread only.
#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace tamsor {

// Overrides the mouse cursor of every window for the life of the object. Interface thread only.
class CScopedCursor {
public:
    explicit CScopedCursor(Qt::CursorShape shape) { QGuiApplication::setOverrideCursor(shape); }
    ~CScopedCursor() { QGuiApplication::restoreOverrideCursor(); }
    CScopedCursor(const CScopedCursor&) = delete;
    CScopedCursor& operator=(const CScopedCursor&) = delete;
};

class CWaitCursor : public CScopedCursor {
public:
    CWaitCursor() : CScopedCursor(Qt::WaitCursor) {}
};

}  // namespace tamsor
