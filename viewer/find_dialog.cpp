/*
 * Builds the Find dialog and turns its controls into a search text and Qt find flags. It does no
 * searching itself: Find Next emits a signal, and the receiver reads Text and Flags at that
 * moment. Cancel hides the dialog, so the text and options are still there when it is shown again.
 */
#include "viewer/find_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace tamsor::viewer {

CFindDialog::CFindDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Find"));
    text_ = new QLineEdit(this);
    wholeWord_ = new QCheckBox(tr("Match &whole word only"), this);
    matchCase_ = new QCheckBox(tr("Match &case"), this);
    auto* direction = new QGroupBox(tr("Direction"), this);
    // Radio buttons with the same parent exclude each other, so up_ alone tells the direction and
    // the other button needs no member.
    up_ = new QRadioButton(tr("&Up"), direction);
    auto* down = new QRadioButton(tr("&Down"), direction);
    down->setChecked(true);
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(up_);
    directionLayout->addWidget(down);

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    // A button with the action role neither accepts nor rejects the dialog, which therefore stays
    // open after a search.
    findNext_ = buttons->addButton(tr("&Find Next"), QDialogButtonBox::ActionRole);
    findNext_->setDefault(true);
    findNext_->setEnabled(false);
    buttons->addButton(QDialogButtonBox::Cancel);

    auto* layout = new QGridLayout(this);
    auto* label = new QLabel(tr("Fi&nd what:"), this);
    label->setBuddy(text_);
    layout->addWidget(label, 0, 0);
    layout->addWidget(text_, 0, 1, 1, 2);
    layout->addWidget(wholeWord_, 1, 0, 1, 2);
    layout->addWidget(matchCase_, 2, 0, 1, 2);
    layout->addWidget(direction, 1, 2, 2, 1);
    layout->addWidget(buttons, 0, 3, 3, 1);

    // The button starts disabled and follows the text, so an empty search cannot be sent from it.
    connect(text_, &QLineEdit::textChanged, this,
            [this](const QString& text) { findNext_->setEnabled(!text.isEmpty()); });
    connect(findNext_, &QPushButton::clicked, this, &CFindDialog::FindNext);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
}

QString CFindDialog::Text() const {
    return text_->text();
}

// With nothing ticked and Down chosen the flags are empty: forward, in either case, inside words
// too.
QTextDocument::FindFlags CFindDialog::Flags() const {
    QTextDocument::FindFlags flags;
    flags.setFlag(QTextDocument::FindWholeWords, wholeWord_->isChecked());
    flags.setFlag(QTextDocument::FindCaseSensitively, matchCase_->isChecked());
    flags.setFlag(QTextDocument::FindBackward, up_->isChecked());
    return flags;
}

}  // namespace tamsor::viewer
