// Keeps the analyzer to one instance per user, and carries the request of a later start to the first.
// Interface thread only.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <cstdint>
#include <memory>
#include <optional>

namespace tamsor {

struct CTamsorixCommandLineInfo;

enum class PushButton { Start, Stop, Exit };

struct RemoteRequest {
    enum class Kind : std::uint32_t { OpenFile = 0, PushButton = 1 };
    static constexpr qsizetype kMaxLength = 4095;

    static RemoteRequest From(const CTamsorixCommandLineInfo& commandLine);

    // The button of the capture-only window that the request presses, if any.
    std::optional<PushButton> Button() const;

    Kind kind = Kind::OpenFile;
    QString text;
};

class CSingleInstance : public QObject {
    Q_OBJECT

public:
    explicit CSingleInstance(QString name = "Tamsorix");

    // True when this is the only instance; it listens from then on.
    bool Claim();
    // Waits until the running instance has taken the request. False when it could not be handed over.
    bool Send(const RemoteRequest& request) const;

signals:
    // The sender waits until the slots have returned.
    void RequestReceived(const tamsor::RemoteRequest& request);

private:
    void Accept();
    void Receive(QLocalSocket* socket);

    QString name_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};

}  // namespace tamsor
