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

// The boot result, or 0 when no service answers within the time-out.
std::uint32_t ReadBootStatus(std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));
std::uint32_t ReadBootStatus(const std::string& socketPath, std::chrono::milliseconds timeout);

}  // namespace tamsor::spantap
