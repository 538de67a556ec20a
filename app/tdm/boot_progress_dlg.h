// The small window that says the TDM boards are being brought up. Interface thread only.
#pragma once

#include <QDialog>

namespace tamsor {

class CBootProgressDlg : public QDialog {
    Q_OBJECT

public:
    // Shows itself at once, centred, painted before the boot blocks the interface thread.
    explicit CBootProgressDlg(QWidget* owner = nullptr);
};

}  // namespace tamsor
