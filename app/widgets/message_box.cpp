#include "app/widgets/message_box.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

#include "app/widgets/prompt_responder.h"
#include "app/widgets/wait_cursor.h"

namespace tamsor {
namespace {

// Both tables follow the order of our enumerations.
constexpr QMessageBox::Icon kIcons[] = {QMessageBox::NoIcon, QMessageBox::Information, QMessageBox::Question,
                                        QMessageBox::Warning, QMessageBox::Critical};
constexpr QMessageBox::StandardButton kButtons[] = {
    QMessageBox::Ok,    QMessageBox::Cancel, QMessageBox::Yes,   QMessageBox::No,
    QMessageBox::Abort, QMessageBox::Retry,  QMessageBox::Ignore};

QMessageBox::StandardButton ButtonOf(Answer answer) {
    return kButtons[static_cast<int>(answer)];
}

// Our messages break their own lines. The box would wrap any text wider than about 500 pixels once more and
// leave single words on lines of their own, so the label is made as wide as its longest line, as long as that
// stays readable at a glance; a deep path is still left to wrap.
constexpr int kWidestUnwrappedLine = 900;

void KeepOwnLineBreaks(QMessageBox& box, const QString& text) {
    auto* label = box.findChild<QLabel*>("qt_msgbox_label");
    if (!label) {
        return;
    }
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString& line : text.split('\n')) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    if (widest <= kWidestUnwrappedLine) {
        label->setMinimumWidth(widest);
    }
}

}  // namespace

Answer Ask(QWidget* parent, const Message& message) {
    if (CPromptResponder* responder = CPromptResponder::Current()) {
        return responder->AnswerMessage(message);
    }
    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setWindowTitle(message.title.isEmpty() ? QApplication::applicationName() : message.title);
    box.setIcon(kIcons[static_cast<int>(message.icon)]);
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.setText(message.text);
    KeepOwnLineBreaks(box, message.text);
    for (const Answer answer : message.answers) {
        box.addButton(ButtonOf(answer));
    }
    box.setDefaultButton(ButtonOf(message.answers.front()));
    box.setEscapeButton(ButtonOf(message.answers.back()));

    const CScopedCursor arrow(Qt::ArrowCursor);
    const int pressed = box.exec();
    for (const Answer answer : message.answers) {
        if (pressed == static_cast<int>(ButtonOf(answer))) {
            return answer;
        }
    }
    return message.answers.back();
}

void ShowMessage(QWidget* parent, const QString& text, const QString& title) {
    Ask(parent, {text, MessageIcon::Information, {Answer::Ok}, title});
}

void ShowWarning(QWidget* parent, const QString& text, const QString& title) {
    Ask(parent, {text, MessageIcon::Exclamation, {Answer::Ok}, title});
}

void ShowError(QWidget* parent, const QString& text, const QString& title) {
    Ask(parent, {text, MessageIcon::Stop, {Answer::Ok}, title});
}

bool AskYesNo(QWidget* parent, const QString& text, const QString& title) {
    return Ask(parent, {text, MessageIcon::Question, {Answer::Yes, Answer::No}, title}) == Answer::Yes;
}

Answer AskYesNoCancel(QWidget* parent, const QString& text, const QString& title) {
    return Ask(parent, {text, MessageIcon::Question, {Answer::Yes, Answer::No, Answer::Cancel}, title});
}

}  // namespace tamsor
