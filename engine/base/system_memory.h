// How much memory new work may take without pushing other programs out. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tamsor {

// The bytes of the "MemAvailable:" line of /proc/meminfo, which the kernel gives in kB; nothing when the
// text holds no such line.
std::optional<std::uint64_t> ParseMemAvailable(std::string_view meminfo);

// This machine's: MemAvailable counts the page cache and the reclaimable slabs that the kernel gives
// back on demand, which the free pages leave out. The free pages stand in when it cannot be read.
std::uint64_t GetAvailableMemory();

}  // namespace tamsor
