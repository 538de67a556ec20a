#include "extensions/sccp/sccp_statistics.h"

#include <ostream>

#include "extensions/sccp/sccp_message.h"

namespace tamsor::sccp {

void CSccpStatistics::Count(const CSccpMessage& message) {
    const std::string deviceType = message.GetText(Slot::DeviceType);
    std::lock_guard lock(mutex_);
    ++counts_.messages;
    counts_.alarms += message.Is(EventId::Alarm);
    counts_.resets += message.Is(EventId::Reset);
    counts_.registers += message.Is(EventId::Register);
    counts_.unregisters += message.Is(EventId::UnRegister);
    if (!deviceType.empty()) {
        ++counts_.deviceTypes[deviceType];
    }
}

void CSccpStatistics::Print(std::ostream& out) const {
    std::lock_guard lock(mutex_);
    out << "Number of Messages," << counts_.messages << '\n';
    out << "Number of Alarm Messages," << counts_.alarms << '\n';
    out << "Number of Reset Messages," << counts_.resets << '\n';
    out << "Number of Register Messages," << counts_.registers << '\n';
    out << "Number of UnRegister Messages," << counts_.unregisters << '\n';
    for (const auto& [deviceType, count] : counts_.deviceTypes) {
        out << "DeviceType : " << deviceType << " Count " << count << '\n';
    }
    out.flush();
}

void CSccpStatistics::Reset() {
    std::lock_guard lock(mutex_);
    counts_ = {};
}

}  // namespace tamsor::sccp
