// The load of each processor between two readings, for the status bar's meter. One thread per meter.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace tamsor {

class CCpuUsage {
public:
    static constexpr std::size_t kMaxProcessors = 128;

    explicit CCpuUsage(std::filesystem::path counterFile = "/proc/stat");

    // Takes the first reading. False when the system offers no counters.
    bool InitCpuUsage();

    // Per cent for each processor since the previous reading. A failure is shown to the user once; the
    // meter then gives nothing until it is initialised again.
    std::optional<std::vector<int>> GetCpuUsage();

    void FreeCpuUsage() { previous_.clear(); }

private:
    struct Ticks {
        std::int64_t busy = 0;
        std::int64_t total = 0;
    };

    std::vector<Ticks> ReadCounters() const;

    std::filesystem::path counterFile_;
    std::vector<Ticks> previous_;
};

}  // namespace tamsor
