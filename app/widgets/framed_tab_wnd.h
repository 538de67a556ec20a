// The tab frame of the call windows and the capture-only window. Interface thread only.
#pragma once

#include <QTabWidget>

class QSizeGrip;

namespace tamsor {

// Tabs that fill a window and offer a size grip in their lower right corner.
class CFramedTabWnd : public QTabWidget {
    Q_OBJECT

public:
    explicit CFramedTabWnd(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QSizeGrip* grip_;
};

}  // namespace tamsor
