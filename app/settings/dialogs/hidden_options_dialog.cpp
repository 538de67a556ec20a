/*
 * Shows the hidden options group in three check boxes and a text field, and copies them back on
 * OK. The dialog works on the caller's group by reference, not on a copy. Show moves values from
 * the group to the controls, and accept moves them the other way and then writes the group.
 */
#include "app/settings/dialogs/hidden_options_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/settings/store/tsq_preference_manager.h"

namespace tamsor {

CHiddenOptionsDlg::CHiddenOptionsDlg(CHiddenOptionsPrefs& prefs, QWidget* parent)
    : QDialog(parent),
      prefs_(prefs),
      showOnlyCallLegs_(new QCheckBox("ShowOnlyCallLegs", this)),
      showCorvomux_(new QCheckBox("ShowCorvomux", this)),
      showCpuMeter_(new QCheckBox("ShowCPUMeter", this)),
      offlineBufferLen_(new QLineEdit(this)) {
    setWindowTitle("Hidden Options");
    setObjectName("HiddenOptionsDlg");
    offlineBufferLen_->setObjectName("OfflineBufferLen");
    offlineBufferLen_->setMaximumWidth(120);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(showOnlyCallLegs_);
    layout->addWidget(showCorvomux_);
    layout->addWidget(showCpuMeter_);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel("OfflineBufferLen:", this);
    label->setBuddy(offlineBufferLen_);
    row->addWidget(label);
    row->addWidget(offlineBufferLen_);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // A button with the reset role raises neither accepted nor rejected, so it needs its own
    // connection and leaves the dialog open.
    auto* defaults = buttons->addButton("Defaults", QDialogButtonBox::ResetRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(defaults, &QPushButton::clicked, this, &CHiddenOptionsDlg::Defaults);
    layout->addWidget(buttons);
    Show();
}

void CHiddenOptionsDlg::Show() {
    showOnlyCallLegs_->setChecked(prefs_.showOnlyCallLegs);
    showCorvomux_->setChecked(prefs_.showCorvomux);
    showCpuMeter_->setChecked(prefs_.showCpuMeter);
    offlineBufferLen_->setText(QString::number(prefs_.offlineBufferLen));
}

void CHiddenOptionsDlg::Defaults() {
    // In force at once; the registry learns of it only with OK.
    prefs_.SetDefaults();
    // The controls must follow the group, or OK would write the old control values over the
    // defaults.
    Show();
}

void CHiddenOptionsDlg::accept() {
    prefs_.showOnlyCallLegs = showOnlyCallLegs_->isChecked();
    prefs_.showCorvomux = showCorvomux_->isChecked();
    prefs_.showCpuMeter = showCpuMeter_->isChecked();
    prefs_.offlineBufferLen = ReadUnsigned(offlineBufferLen_->text());
    // Write comes after all four fields are copied, so that it works on the new values.
    prefs_.Write();
    // The base call ends the modal loop; without it OK would store the values but leave the dialog
    // open.
    QDialog::accept();
}

void RunHiddenOptionsDialog(QWidget* parent) {
    // The dialog lives on the stack, and exec blocks until it is closed, so the reference to the
    // group is needed only within this call.
    CHiddenOptionsDlg dialog(thePreferences().hiddenOptions, parent);
    dialog.exec();
}

}  // namespace tamsor
