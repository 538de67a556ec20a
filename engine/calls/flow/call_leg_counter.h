// The source of leg ids, shared by all flows so that those shown in one window stay apart. Leg 0 is the
// signalling. Interface thread only.
#pragma once

#include <cstdint>

namespace tamsor {

class CallLegCounter {
public:
    static std::uint16_t Advance() { return ++value_; }
    static void Set(std::uint16_t value) { value_ = value; }

    // To be called before a build, so that the ids do not wrap in the middle of one.
    static void RestartIfHigh() {
        if (value_ >= kRestartAt) {
            value_ = 1;
        }
    }

private:
    static constexpr std::uint16_t kRestartAt = 15000;

    static inline std::uint16_t value_ = 0;
};

}  // namespace tamsor
