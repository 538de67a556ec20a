/*
 * Builds the graph control and its property page behind plain functions, so a caller needs neither
 * class.
 */
#include "controls/graph/graph_module.h"

#include <QLabel>
#include <QVBoxLayout>

#include "controls/graph/jw_graph_ctrl.h"

namespace tamsor {

CJwGraphCtrlPropPage::CJwGraphCtrlPropPage(QWidget* parent) : QWidget(parent) {
    setWindowTitle("General");
    setAccessibleName("JwGraphCtrl Property Page");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("The graph has no properties to edit here."), 0, Qt::AlignCenter);
}

QWidget* CreateJwGraphCtrl(QWidget* parent) {
    return new CJwGraphCtrl(parent);
}

// The page belongs to `parent`; without one, the caller has to delete it.
QWidget* CreateJwGraphCtrlPropPage(QWidget* parent) {
    return new CJwGraphCtrlPropPage(parent);
}

}  // namespace tamsor
