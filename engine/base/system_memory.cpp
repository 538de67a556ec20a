#include "engine/base/system_memory.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

namespace tamsor {
namespace {

constexpr std::string_view kAvailableField = "MemAvailable:";
constexpr std::string_view kKilobytes = "kB";
constexpr std::uint64_t kBytesPerKilobyte = 1024;

std::string_view SkipBlanks(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t");
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

}  // namespace

std::optional<std::uint64_t> ParseMemAvailable(std::string_view meminfo) {
    for (std::size_t start = 0; start < meminfo.size();) {
        const std::size_t end = std::min(meminfo.find('\n', start), meminfo.size());
        std::string_view line = meminfo.substr(start, end - start);
        start = end + 1;
        if (!line.starts_with(kAvailableField)) {
            continue;
        }
        line = SkipBlanks(line.substr(kAvailableField.size()));
        std::uint64_t kilobytes = 0;
        const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), kilobytes);
        const std::string_view unit = SkipBlanks(line.substr(static_cast<std::size_t>(rest - line.data())));
        if (error != std::errc() || rest == line.data() || !unit.starts_with(kKilobytes)) {
            return std::nullopt;
        }
        return kilobytes * kBytesPerKilobyte;
    }
    return std::nullopt;
}

std::uint64_t GetAvailableMemory() {
    std::ifstream file("/proc/meminfo");
    const std::string meminfo{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (const std::optional<std::uint64_t> available = ParseMemAvailable(meminfo)) {
        return *available;
    }
    const auto freePages = static_cast<std::uint64_t>(std::max(::sysconf(_SC_AVPHYS_PAGES), 0L));
    return freePages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace tamsor
