// Stands in for the user while it lives, and keeps what the engine tells it. Any thread.
#pragma once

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
    void Beep(int, int) override { Record("beep"); }

private:
    void Record(const std::string& text) {
        const std::lock_guard lock(mutex_);
        texts_.push_back(text);
    }

    std::mutex mutex_;
    std::vector<std::string> texts_;
};

}  // namespace tamsor::test
