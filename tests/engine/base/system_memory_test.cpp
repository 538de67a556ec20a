#include "engine/base/system_memory.h"

#include <gtest/gtest.h>

namespace tamsor {
namespace {

// The lines as proc(5) gives them: a name, blanks, a count of kB. MemFree is not what is available.
TEST(SystemMemory, ReadsMemAvailableInKilobytes) {
    const struct {
        const char* meminfo;
        std::optional<std::uint64_t> bytes;
    } cases[] = {
        {"MemTotal:       16314824 kB\nMemFree:          402120 kB\nMemAvailable:    9876543 kB\n",
         9876543ULL * 1024},
        {"MemAvailable:\t0 kB", 0},
        {"MemTotal:       16314824 kB\nMemFree:          402120 kB\n", std::nullopt},
        {"MemAvailable:    kB\n", std::nullopt},
        {"MemAvailable:    12\n", std::nullopt},
        {"NotMemAvailable: 12 kB\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseMemAvailable(c.meminfo), c.bytes) << c.meminfo;
    }
}

}  // namespace
}  // namespace tamsor
