/*
 * Builds one dialog that serves for each text in turn: OK only hides it, so the next ShowText
 * fills the same label and brings it up again.
 */
#include "app/frame/trigger_window.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

#include "app/widgets/icons.h"

namespace tamsor {
namespace {

constexpr int kIconSize = 40;
constexpr QSize kTextSize(380, 80);

}  // namespace

CTriggerWindow::CTriggerWindow(QWidget* parent) : QDialog(parent), text_(new QLabel) {
    setWindowTitle("Trigger");
    auto* icon = new QLabel;
    icon->setPixmap(LoadIcon("trigger").pixmap(kIconSize));
    // Left to itself, QLabel guesses the format, and a text that looks like HTML would be rendered
    // as markup.
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setMinimumSize(kTextSize);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->addWidget(icon, 0, 0);
    layout->addWidget(text_, 0, 1);
    layout->addWidget(buttons, 1, 0, 1, 2);
    layout->setColumnStretch(1, 1);
}

void CTriggerWindow::ShowText(const QString& text) {
    text_->setText(text);
    show();
}

}  // namespace tamsor
