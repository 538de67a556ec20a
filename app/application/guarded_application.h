// Qt's application object, with a last line of defence: an exception that escapes an event handler is
// reported, and the user can save the capture before deciding whether to go on. Interface thread only.
#pragma once

#include <QApplication>
#include <exception>

namespace tamsor {

class CGuardedApplication : public QApplication {
    Q_OBJECT

public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override;

signals:
    // The moment to offer saving, before the program perhaps ends.
    void ExceptionReported();

private:
    // Whether the event counts as handled. Does not return when the user chose to end the program.
    bool ProcessWndProcException(const std::exception& error, const QObject* receiver, QEvent::Type type);

    bool reporting_ = false;
};

}  // namespace tamsor
