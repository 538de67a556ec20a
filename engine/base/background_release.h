// Lets go of a large container on a worker, so that the thread that gave it up goes on at once: freeing
// a million frames or rows takes a good part of a second. One worker, started at the first release,
// frees them in turn; a release waits only while several wait before it, which keeps repeated clears
// from holding many captures at once. The destructor waits for all of them. Owned and used by one thread.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace tamsor {

class CBackgroundRelease {
public:
    // Releases given and not yet begun; one more waits for room.
    static constexpr std::size_t kMaxWaiting = 4;

    CBackgroundRelease();
    // What moves is the releases under way; the one that is left has none.
    CBackgroundRelease(CBackgroundRelease&&) noexcept;
    CBackgroundRelease& operator=(CBackgroundRelease&& other) noexcept;
    ~CBackgroundRelease();

    // What is given must own all it points to, and be safe to destroy on any thread.
    template <class T>
    requires(!std::is_lvalue_reference_v<T>) void Release(T&& value) {
        Add(std::make_unique<Held<T>>(std::move(value)));
    }

    // Returns when every release is done.
    void Wait();

private:
    struct Releasable {
        virtual ~Releasable() = default;
    };
    template <class T>
    struct Held final : Releasable {
        explicit Held(T&& given) : value(std::move(given)) {}
        T value;
    };
    class Worker;

    void Add(std::unique_ptr<Releasable> releasable);

    std::unique_ptr<Worker> worker_;
};

}  // namespace tamsor
