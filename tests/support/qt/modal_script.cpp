/*
 * Polls for the modal dialog with a timer, because the code that opens one usually waits until it
 * closes, while timers go on firing in the dialog's own event loop. The action runs at most once
 * for each ModalScript.
 */
#include "tests/support/qt/modal_script.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>

namespace tamsor::test {

ModalScript::ModalScript(QString title, std::function<void(QDialog&)> action)
    : title_(std::move(title)), action_(std::move(action)), timer_(new QTimer(qApp)) {
    timer_->setInterval(5);
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->windowTitle().startsWith(title_) || !dialog->isVisible()) {
            return;
        }
        // Stopped first, since the action may run an event loop in which the timer would fire
        // again.
        timer_->stop();
        ran_ = true;
        action_(*dialog);
        // A forgotten close would leave the test waiting for ever.
        if (dialog->isVisible()) {
            dialog->reject();
        }
    });
    timer_->start();
}

ModalScript::~ModalScript() {
    // The timer's callback uses this object, so the timer must not outlive it. If the application
    // has already deleted the timer, the QPointer is null and the delete does nothing.
    delete timer_;
}

QWidget* FindNamed(QWidget& window, const QString& name) {
    for (QWidget* child : window.findChildren<QWidget*>()) {
        const auto* button = qobject_cast<QAbstractButton*>(child);
        if (child->objectName() == name || (button && button->text() == name)) {
            return child;
        }
    }
    return nullptr;
}

}  // namespace tamsor::test
