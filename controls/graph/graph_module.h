// The factories of the graph library, for programs that load it by name. Interface thread.
#pragma once

#include <QWidget>

namespace tamsor {

// A graph is set up by the window that shows it, so its page has nothing to edit.
class CJwGraphCtrlPropPage : public QWidget {
    Q_OBJECT

public:
    explicit CJwGraphCtrlPropPage(QWidget* parent = nullptr);
};

extern "C" QWidget* CreateJwGraphCtrl(QWidget* parent);
extern "C" QWidget* CreateJwGraphCtrlPropPage(QWidget* parent);

}  // namespace tamsor
