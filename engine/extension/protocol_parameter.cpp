#include "engine/extension/protocol_parameter.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

namespace tamsor {

CProtocolParameter::CProtocolParameter(std::string name, std::string defaultValue, ParameterType type,
                                       ParameterScope scope, std::vector<std::string> choices)
    : name_(std::move(name)),
      defaultValue_(std::move(defaultValue)),
      type_(type),
      scope_(scope),
      choices_(std::move(choices)) {
    if (type_ == ParameterType::Boolean && choices_.empty()) {
        choices_ = {"FALSE", "TRUE"};
    }
    SetValue(defaultValue_);
}

std::string CProtocolParameter::GetValue() const {
    std::lock_guard lock(mutex_);
    return value_;
}

void CProtocolParameter::SetValue(std::string value) {
    // Saturating keeps an absurdly long number out of range instead of wrapping it into one.
    const long long number = std::strtoll(value.c_str(), nullptr, 10);
    std::lock_guard lock(mutex_);
    number_.store(static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX)),
                  std::memory_order_relaxed);
    value_ = std::move(value);
}

}  // namespace tamsor
