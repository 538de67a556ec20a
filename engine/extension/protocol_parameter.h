// One adjustable setting of a protocol. The interface thread writes the value while the decode worker
// reads it; everything else is fixed at construction.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace tamsor {

enum class ParameterType { Integer = 0, Boolean = 1, Choice = 2 };

// What the host has to do after the value has changed.
enum class ParameterScope { DecodeAgain = 0, ReopenCallWindows = 1, None = 3 };

class CProtocolParameter {
public:
    // The value of a boolean or a choice is the index of its text in `choices`.
    CProtocolParameter(std::string name, std::string defaultValue, ParameterType type, ParameterScope scope,
                       std::vector<std::string> choices = {});

    const std::string& GetName() const { return name_; }
    const std::string& GetDefaultValue() const { return defaultValue_; }
    ParameterType GetType() const { return type_; }
    ParameterScope GetScope() const { return scope_; }
    // In index order; "FALSE" and "TRUE" for a boolean.
    const std::vector<std::string>& GetChoices() const { return choices_; }

    std::string GetValue() const;
    void SetValue(std::string value);
    // The value's leading decimal number, 0 when there is none. Takes no lock.
    int GetNumber() const { return number_.load(std::memory_order_relaxed); }

private:
    std::string name_;
    std::string defaultValue_;
    ParameterType type_;
    ParameterScope scope_;
    std::vector<std::string> choices_;

    mutable std::mutex mutex_;
    std::string value_;
    std::atomic<int> number_ = 0;
};

}  // namespace tamsor
