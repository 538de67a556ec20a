#include "app/views/data/hex_edit_base_view.h"

#include <QVBoxLayout>

#include "app/views/data/hex_edit_base.h"

namespace tamsor {

CHexEditBaseView::CHexEditBaseView(QWidget* parent) : QWidget(parent), hexEdit_(new CHexEditBase(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(hexEdit_);
    setFocusProxy(hexEdit_);
}

}  // namespace tamsor
