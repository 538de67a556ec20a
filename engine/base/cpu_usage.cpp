/*
 * Turns two readings of the processors' running tick counts into a load in per cent. previous_
 * holds the older reading: InitCpuUsage must fill it first, and each successful GetCpuUsage puts
 * the newer one in its place. While it is empty, as after a failed reading, GetCpuUsage returns
 * nothing.
 */
#include "engine/base/cpu_usage.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/base/engine_host.h"

namespace tamsor {

namespace {

// The columns of a processor's line. Guest time follows them, but is already part of user time.
enum Column { kUser, kNice, kSystem, kIdle, kIoWait, kInterrupt, kSoftInterrupt, kStolen, kColumnCount };

}  // namespace

CCpuUsage::CCpuUsage(std::filesystem::path counterFile) : counterFile_(std::move(counterFile)) {}

bool CCpuUsage::InitCpuUsage() {
    previous_ = ReadCounters();
    return !previous_.empty();
}

std::optional<std::vector<int>> CCpuUsage::GetCpuUsage() {
    if (previous_.empty()) {
        return std::nullopt;
    }
    std::vector<Ticks> current = ReadCounters();
    if (current.empty()) {
        FreeCpuUsage();
        CEngineHost::Current().ShowMessage(
            "ERROR: Unable to obtain data for System//% Total Processor Time counter", MessageSeverity::Error,
            "Query Counter ERROR");
        return std::nullopt;
    }
    std::vector<int> loads(current.size());
    // A processor that appears only in the newer reading keeps a load of 0.
    for (std::size_t i = 0; i < std::min(current.size(), previous_.size()); ++i) {
        const std::int64_t busy = current[i].busy - previous_[i].busy;
        const std::int64_t total = current[i].total - previous_[i].total;
        // Two readings within one tick have no difference to divide by. Half the total is added to
        // round to nearest: 2 busy ticks of 3 give 201 / 3 = 67. The clamp covers counts that run
        // backwards.
        if (total > 0) {
            loads[i] = static_cast<int>(std::clamp<std::int64_t>((100 * busy + total / 2) / total, 0, 100));
        }
    }
    previous_ = std::move(current);
    return loads;
}

std::vector<CCpuUsage::Ticks> CCpuUsage::ReadCounters() const {
    std::vector<Ticks> processors;
    std::ifstream file(counterFile_);
    std::string line;
    while (processors.size() < kMaxProcessors && std::getline(file, line) && line.starts_with("cpu")) {
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        if (name == "cpu") {  // The sum of all processors.
            continue;
        }
        Ticks& ticks = processors.emplace_back();
        std::int64_t count = 0;
        // A line with fewer columns ends the loop early, and the missing ones count as nothing.
        for (int column = 0; column < kColumnCount && fields >> count; ++column) {
            ticks.total += count;
            ticks.busy += column == kIdle || column == kIoWait ? 0 : count;
        }
    }
    return processors;
}

}  // namespace tamsor
