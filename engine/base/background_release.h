// Lets go of a large container on a worker, so that the thread that gave it up goes on at once: freeing
// a million frames or rows takes a good part of a second. One release runs at a time; the next one, and
// the destructor, wait for it. Owned and used by one thread.
#pragma once

#include <thread>
#include <type_traits>
#include <utility>

namespace tamsor {

class CBackgroundRelease {
public:
    CBackgroundRelease() = default;
    // What moves is the release under way; the one that is left has none.
    CBackgroundRelease(CBackgroundRelease&&) noexcept = default;
    CBackgroundRelease& operator=(CBackgroundRelease&& other) noexcept {
        Wait();
        worker_ = std::move(other.worker_);
        return *this;
    }
    ~CBackgroundRelease() { Wait(); }

    // What is given must own all it points to, and be safe to destroy on any thread.
    template <class T>
    requires(!std::is_lvalue_reference_v<T>) void Release(T&& value) {
        Wait();
        worker_ = std::jthread(
            [held = std::move(value)]() mutable { [[maybe_unused]] const T gone = std::move(held); });
    }

    // Returns when the last release is done.
    void Wait() {
        if (worker_.joinable()) {
            worker_.join();
        }
    }

private:
    std::jthread worker_;
};

}  // namespace tamsor
