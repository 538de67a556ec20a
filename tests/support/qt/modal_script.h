// Plays the user in a modal window that a command opens: once a modal window whose title begins with the text
// shows, the action runs on it, and must close it. Interface thread only.
#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

class QDialog;
class QWidget;

namespace tamsor::test {

class ModalScript {
public:
    ModalScript(QString title, std::function<void(QDialog&)> action);
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // Whether the window was seen.
    bool Ran() const { return ran_; }

private:
    QString title_;
    std::function<void(QDialog&)> action_;
    QPointer<QTimer> timer_;
    bool ran_ = false;
};

// The first child of `window` of that type whose text, title or object name is `name`.
QWidget* FindNamed(QWidget& window, const QString& name);

}  // namespace tamsor::test
