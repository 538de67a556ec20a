// Where the board-boot service tells what booting the boards gave, and how a program asks it. The
// answer is one 32-bit little-endian word. Any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace tamsor::spantap {

inline constexpr char kBootStatusSocketName[] = "Boardboot_Pipe_BootStatus";
// The service's folder, which root owns; BOARDBOOT_RUN_DIR names another, for tests.
inline constexpr char kBootStatusFolder[] = "/run/boardboot";

std::string BootStatusFolder();
std::string BootStatusSocketPath();

// A service that is still booting the boards answers when the boot ends; giving up sooner would
// have the program boot them a second time, while the service does.
inline constexpr std::chrono::milliseconds kBootStatusWait{120'000};

// The boot result, or 0 when no service listens, or none answers within the time-out.
std::uint32_t ReadBootStatus(std::chrono::milliseconds timeout = kBootStatusWait);
std::uint32_t ReadBootStatus(const std::string& socketPath, std::chrono::milliseconds timeout);

}  // namespace tamsor::spantap
