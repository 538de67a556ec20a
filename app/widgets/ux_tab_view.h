// The frameless tabs of views that share one place in a window. Interface thread only.
#pragma once

#include <QTabWidget>

namespace tamsor {

// Views that share one place, with frameless tabs to choose among them.
class CUxTabView : public QTabWidget {
    Q_OBJECT

public:
    explicit CUxTabView(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
};

}  // namespace tamsor
