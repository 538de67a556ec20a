// The factories of the ladder library, for programs that load it by name. Interface thread.
#pragma once

#include <QWidget>

namespace tamsor {

// The ladder has no settings beyond its colours, which the colour page edits.
class COrlLadderCtrlPropPage : public QWidget {
    Q_OBJECT

public:
    explicit COrlLadderCtrlPropPage(QWidget* parent = nullptr);
};

extern "C" QWidget* CreateOrlLadderCtrl(QWidget* parent);
extern "C" QWidget* CreateOrlLadderCtrlPropPage(QWidget* parent);

}  // namespace tamsor
