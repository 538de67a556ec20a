// The engine's host in a program with windows. What other threads post arrives as signals on the
// interface thread. The object is installed for as long as it lives.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <deque>
#include <mutex>
#include <optional>

#include "app/widgets/message_box.h"
#include "engine/base/engine_host.h"

namespace tamsor {

class CWindowEngineHost : public QObject, public CEngineHost {
    Q_OBJECT

public:
    CWindowEngineHost();
    ~CWindowEngineHost() override;

    void ShowMessage(const std::string& text, MessageSeverity severity, const std::string& title) override;
    void PostTriggerFired(const std::string& text) override;
    void PostStopCapture() override;
    void PostCaptureToFileStop() override;
    void Beep(int hertz, int milliseconds) override;
    std::unique_ptr<CProgress> CreateProgress(const std::string& title,
                                              const std::string& buttonText) override;

    // Progress windows block all input, unless a window is named here that guards its own commands
    // meanwhile.
    void SetUsableWindow(QWidget* window) { usableWindow_ = window; }

signals:
    void TriggerFired(const QString& text);
    void StopCaptureRequested();
    void CaptureToFileStopRequested();

private:
    void ShowInTurn(const Message& message);
    void DeliverTriggerText();
    void PlayBeep(int hertz, int milliseconds);

    QWidget* usableWindow_ = nullptr;
    // The first is on the screen.
    std::deque<Message> postedMessages_;
    // A trigger can fire on every frame; only its latest text is worth showing.
    std::mutex triggerMutex_;
    std::optional<std::string> triggerText_;
    std::atomic<bool> beeping_ = false;
};

}  // namespace tamsor
