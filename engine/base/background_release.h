// Lets go of a large container on a worker, so that the thread that gave it up goes on at once: freeing
// a million frames or rows takes a good part of a second. A release never waits for the one before; the
// destructor waits for all of them. Owned and used by one thread.
#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>

namespace tamsor {

class CBackgroundRelease {
public:
    CBackgroundRelease() = default;
    // What moves is the releases under way; the one that is left has none.
    CBackgroundRelease(CBackgroundRelease&&) noexcept = default;
    CBackgroundRelease& operator=(CBackgroundRelease&& other) noexcept {
        Wait();
        releases_ = std::move(other.releases_);
        return *this;
    }
    ~CBackgroundRelease() { Wait(); }

    // What is given must own all it points to, and be safe to destroy on any thread.
    template <class T>
    requires(!std::is_lvalue_reference_v<T>) void Release(T&& value) {
        std::erase_if(releases_, [](const Running& release) { return release.done->load(); });
        auto done = std::make_shared<std::atomic<bool>>(false);
        releases_.push_back({std::jthread([held = std::move(value), done]() mutable {
                                 { [[maybe_unused]] const T gone = std::move(held); }
                                 done->store(true);
                             }),
                             done});
    }

    // Returns when every release is done.
    void Wait() { releases_.clear(); }

private:
    struct Running {
        std::jthread worker;
        std::shared_ptr<std::atomic<bool>> done;
    };

    // Erasing one joins its thread, which has finished or is about to.
    std::list<Running> releases_;
};

}  // namespace tamsor
