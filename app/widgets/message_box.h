#pragma once

// Every message box of the program. Texts are plain, never markup. Interface thread only.
// A null parent means the active window.

#include <QString>
#include <vector>

class QWidget;

namespace tamsor {

enum class MessageIcon { None, Information, Question, Exclamation, Stop };
enum class Answer { Ok, Cancel, Yes, No, Abort, Retry, Ignore };

struct Message {
    QString text;
    MessageIcon icon = MessageIcon::Information;
    // The first is the default; closing the box gives the last.
    std::vector<Answer> answers = {Answer::Ok};
    // The application's name when empty.
    QString title = {};
};

Answer Ask(QWidget* parent, const Message& message);

void ShowMessage(QWidget* parent, const QString& text, const QString& title = {});
void ShowWarning(QWidget* parent, const QString& text, const QString& title = {});
void ShowError(QWidget* parent, const QString& text, const QString& title = {});
bool AskYesNo(QWidget* parent, const QString& text, const QString& title = {});
Answer AskYesNoCancel(QWidget* parent, const QString& text, const QString& title = {});

}  // namespace tamsor
