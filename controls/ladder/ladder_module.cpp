/*
 * Builds the ladder control and its property page behind two factory functions that return plain
 * QWidget pointers, so callers need neither concrete class.
 */
#include "controls/ladder/ladder_module.h"

#include "controls/ladder/orl_ladder_ctrl.h"

namespace tamsor {

COrlLadderCtrlPropPage::COrlLadderCtrlPropPage(QWidget* parent) : QWidget(parent) {
    setWindowTitle("General");
    setAccessibleName("OrlLadderCtrl Property Page");
}

QWidget* CreateOrlLadderCtrl(QWidget* parent) {
    return new COrlLadderCtrl(parent);
}

QWidget* CreateOrlLadderCtrlPropPage(QWidget* parent) {
    return new COrlLadderCtrlPropPage(parent);
}

}  // namespace tamsor
