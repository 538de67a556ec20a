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
