#include "app/tdm/boot_progress_dlg.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace tamsor {

CBootProgressDlg::CBootProgressDlg(QWidget* owner) : QDialog(owner) {
    setWindowTitle("Initialilzing...");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Initializing System, please be patient...", this));
    setModal(false);
    show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace tamsor
