#include "extensions/sccp/sccp_parameters.h"

namespace tamsor::sccp {
namespace {

struct CParameterRange {
    int minimum;
    int maximum;

    bool Contains(int value) const { return value >= minimum && value <= maximum; }
};

// In the order of the parameters; the range of a choice spans its texts.
constexpr CParameterRange kRanges[SccpParameters::kCount] = {
    {0, 1000000}, {0, 1000000}, {280, 10000}, {0, 2}, {0, 1}, {0, 1},
};

}  // namespace

SccpParameters::SccpParameters()
    : parameters_{{
          {"SOFT BOUNDARY TIME", "5000", ParameterType::Integer, ParameterScope::ReopenCallWindows},
          {"ASSOCIATED BOUNDARY TIME", "3000", ParameterType::Integer, ParameterScope::ReopenCallWindows},
          {"SCCP MAXIMUM MESSAGE LENGTH", "5000", ParameterType::Integer, ParameterScope::DecodeAgain},
          {"ASSOCIATION MODE",
           "0",
           ParameterType::Choice,
           ParameterScope::ReopenCallWindows,
           // The host lists a choice's texts in reverse order, and a value is the index in its list.
           {"Call Leg Only", "Exact", "Liberal"}},
          {"EXACT RTP ASSOCIATION", "0", ParameterType::Boolean, ParameterScope::ReopenCallWindows},
          {"SCCP VERSION",
           "1",
           ParameterType::Choice,
           ParameterScope::DecodeAgain,
           {"Version 4.0.1", "Version 3.0.3"}},
      }} {}

const CProtocolParameter* SccpParameters::Validate(std::string& message) const {
    for (std::size_t index = 0; index < kCount; ++index) {
        if (!CheckParameter(index, message)) {
            return &parameters_[index];
        }
    }
    return nullptr;
}

int SccpParameters::Read(Index index) const {
    const int value = parameters_[index].GetNumber();
    return kRanges[index].Contains(value) ? value : std::stoi(parameters_[index].GetDefaultValue());
}

bool SccpParameters::CheckParameter(std::size_t index, std::string& message) const {
    const CProtocolParameter& parameter = parameters_[index];
    const CParameterRange& range = kRanges[index];
    const int value = parameter.GetNumber();
    if (range.Contains(value)) {
        return true;
    }
    message = "Value [" + parameter.GetValue() + "] of " + parameter.GetName();
    if (parameter.GetType() != ParameterType::Integer) {
        message += " is not one of the specified values.";
    } else if (value < range.minimum) {
        message += " is less than minimum acceptable value of " + std::to_string(range.minimum) + ".";
    } else {
        message += " is more than maximum acceptable value of " + std::to_string(range.maximum) + ".";
    }
    return false;
}

}  // namespace tamsor::sccp
