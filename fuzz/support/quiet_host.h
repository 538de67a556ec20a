// An engine host that shows, posts and sounds nothing, for fuzzers whose inputs make the engine speak.
#pragma once

#include <string>

#include "engine/base/engine_host.h"

namespace tamsor::fuzz {

class QuietHost final : public CEngineHost {
public:
    void ShowMessage(const std::string&, MessageSeverity, const std::string&) override {}
    void PostTriggerFired(const std::string&) override {}
    void Beep(int, int) override {}
};

// Installs one quiet host for the life of the process.
inline void InstallQuietHost() {
    static QuietHost host;
    CEngineHost::Install(&host);
}

}  // namespace tamsor::fuzz
