// "Hidden Options": four service settings that have no place among the preferences. Interface thread only.
#pragma once

#include <QDialog>

#include "app/settings/dialogs/settings_page.h"

class QCheckBox;
class QLineEdit;

namespace tamsor {

class CHiddenOptionsPrefs;

class CHiddenOptionsDlg : public QDialog {
    Q_OBJECT

public:
    explicit CHiddenOptionsDlg(CHiddenOptionsPrefs& prefs, QWidget* parent = nullptr);

    void accept() override;

private:
    void Show();
    void Defaults();

    CHiddenOptionsPrefs& prefs_;
    QCheckBox* showOnlyCallLegs_;
    QCheckBox* showCorvomux_;
    QCheckBox* showCpuMeter_;
    QLineEdit* offlineBufferLen_;
};

// Runs the dialog on the application's group.
void RunHiddenOptionsDialog(QWidget* parent);

}  // namespace tamsor
