// Turns SIGTERM and SIGINT, which end a session or a terminal, into a signal on the interface thread, so
// that the program ends in order instead of where the signal finds it. Interface thread only; one object
// per process.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace tamsor {

class CTerminationSignals : public QObject {
    Q_OBJECT

public:
    CTerminationSignals();
    ~CTerminationSignals() override;

signals:
    void TerminationRequested();

private:
    void Read();

    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace tamsor
