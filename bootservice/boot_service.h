// The board-boot service's work: boots the TDM boards once, then tells every local program that
// asks what booting gave, over a Unix socket in a folder that root owns. The worker runs on a thread
// of its own; Stop may come from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace tamsor::boardboot {

// Writes a line for whoever watches the service's output (the journal, under systemd).
void DebugTrace(const char* format, long value);

class CBootService {
public:
    // The socket's path; its folder is made when missing.
    explicit CBootService(std::string socketPath);

    // Boots and serves until Stop. The socket is there before booting starts, so a program that asks
    // during the boot gets its answer as soon as the boot ends.
    void Run();
    void Stop() { running_ = false; }
    bool IsRunning() const { return running_; }
    // Valid once the boot has ended.
    std::uint32_t BootStatus() const { return bootStatus_; }
    bool HasBooted() const { return booted_; }

private:
    int OpenListener();
    void ReportOnce(const char* format, long value);
    void Serve(int listener);

    std::string socketPath_;
    std::string lastProblem_;
    std::atomic<bool> running_{true};
    std::atomic<bool> booted_{false};
    std::atomic<std::uint32_t> bootStatus_{0};
};

}  // namespace tamsor::boardboot
