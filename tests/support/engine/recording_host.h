// Stands in for the user while it lives, and keeps what the engine tells it. Any thread.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "engine/base/engine_host.h"

namespace tamsor::test {

class RecordingHost : public CEngineHost {
public:
    RecordingHost() { Install(this); }
    ~RecordingHost() override { Install(nullptr); }

    // What was shown or posted since the last call, in order.
    std::vector<std::string> Take() {
        const std::lock_guard lock(mutex_);
        return std::move(texts_);
    }

    void ShowMessage(const std::string& text, MessageSeverity, const std::string&) override { Record(text); }
    void PostTriggerFired(const std::string& text) override { Record("posted: " + text); }
    void PostStopCapture() override { Record("stop capture"); }
    void PostCaptureToFileStop() override { Record("stop capture to file"); }
    void Beep(int, int) override { Record("beep"); }

    std::unique_ptr<CProgress> CreateProgress(const std::string&, const std::string&) override {
        return std::make_unique<Progress>(onPump);
    }

    // What the user does whenever a progress window lets events through; false cancels.
    std::function<bool()> onPump = [] { return true; };

private:
    struct Progress : CProgress {
        explicit Progress(std::function<bool()> action) : onPump(std::move(action)) {}

        void SetText(const std::string&) override {}
        void SetRange(std::int64_t, std::int64_t) override {}
        void SetPos(std::int64_t) override {}
        void ShowCancelButton(bool) override {}
        bool PeekAndPump() override { return onPump(); }

        std::function<bool()> onPump;
    };

    void Record(const std::string& text) {
        const std::lock_guard lock(mutex_);
        texts_.push_back(text);
    }

    std::mutex mutex_;
    std::vector<std::string> texts_;
};

}  // namespace tamsor::test
