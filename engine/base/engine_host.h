// The engine's only way to the user. The engine owns no window: it posts, reports, beeps and shows
// progress through the host that the program installs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tamsor {

// A long operation as the user sees it. Used on the thread that started the operation.
class CProgress {
public:
    virtual ~CProgress() = default;

    virtual void SetText(const std::string& text) = 0;
    virtual void SetRange(std::int64_t lower, std::int64_t upper) = 0;
    virtual void SetPos(std::int64_t position) = 0;
    virtual void ShowCancelButton(bool show) = 0;

    // Lets the user interface work. False once the user has cancelled.
    virtual bool PeekAndPump() = 0;
};

enum class MessageSeverity { Information, Warning, Error };

// The base class is the host of a program without windows: messages go to the standard error stream
// and everything else is ignored. All but CreateProgress may be called on any thread.
class CEngineHost {
public:
    virtual ~CEngineHost() = default;

    static CEngineHost& Current();
    // The host must stay alive until it is replaced; null restores the windowless host.
    static void Install(CEngineHost* host);

    // Shows plain text. Never blocks a thread other than the interface thread. An empty title stands
    // for the program's name.
    virtual void ShowMessage(const std::string& text, MessageSeverity severity = MessageSeverity::Warning,
                             const std::string& title = {});

    virtual void PostTriggerFired(const std::string& text);
    // A trigger has reached its limits and asks for the capture to be stopped.
    virtual void PostStopCapture();
    // The capture-to-file writer has reached a stop condition.
    virtual void PostCaptureToFileStop();

    // Starts the tone and returns at once.
    virtual void Beep(int hertz, int milliseconds);

    virtual std::unique_ptr<CProgress> CreateProgress(const std::string& title,
                                                      const std::string& buttonText);
};

}  // namespace tamsor
