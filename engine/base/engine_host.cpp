/*
 * Keeps the host through which the engine speaks, and supplies a windowless one until a program
 * installs its own. The pointer is atomic, so Current and Install may run on different threads,
 * and it is never null, because Install puts windowlessHost in place of null.
 */
#include "engine/base/engine_host.h"

#include <atomic>
#include <cstdio>

namespace tamsor {
namespace {

class CSilentProgress final : public CProgress {
public:
    void SetText(const std::string&) override {}
    void SetRange(std::int64_t, std::int64_t) override {}
    void SetPos(std::int64_t) override {}
    void ShowCancelButton(bool) override {}
    // True means not cancelled, so a long operation without windows runs on.
    bool PeekAndPump() override { return true; }
};

CEngineHost windowlessHost;
constinit std::atomic<CEngineHost*> currentHost = &windowlessHost;

}  // namespace

CEngineHost& CEngineHost::Current() {
    return *currentHost;
}

void CEngineHost::Install(CEngineHost* host) {
    currentHost = host ? host : &windowlessHost;
}

void CEngineHost::ShowMessage(const std::string& text, MessageSeverity, const std::string&) {
    std::fprintf(stderr, "%s\n", text.c_str());
}

void CEngineHost::PostTriggerFired(const std::string&) {}

void CEngineHost::PostStopCapture() {}

void CEngineHost::PostCaptureToFileStop() {}

void CEngineHost::Beep(int, int) {}

std::unique_ptr<CProgress> CEngineHost::CreateProgress(const std::string&, const std::string&) {
    return std::make_unique<CSilentProgress>();
}

}  // namespace tamsor
