// Counts of the messages seen. The decode worker counts while the interface thread prints and resets.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <mutex>
#include <string>

namespace tamsor::sccp {

class CSccpMessage;

class CSccpStatistics {
public:
    void Count(const CSccpMessage& message);
    void Print(std::ostream& out) const;
    void Reset();

private:
    struct Counts {
        std::uint32_t messages = 0;
        std::uint32_t alarms = 0;
        std::uint32_t resets = 0;
        std::uint32_t registers = 0;
        std::uint32_t unregisters = 0;
        std::map<std::string, std::uint32_t> deviceTypes;
    };

    mutable std::mutex mutex_;
    Counts counts_;
};

}  // namespace tamsor::sccp
