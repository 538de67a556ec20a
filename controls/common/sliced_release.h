// Lets go of large containers a slice at a time, between the events of the interface thread. Freeing a
// few hundred thousand labels at once holds the window still for a good part of a second, and handing
// them to another thread does not help: its frees fight the interface thread for the same heap. What is
// given is emptied from the back (sequences) or entry by entry (hashes); whatever is left when the owner
// goes is freed then. Owned and used by one thread.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace tamsor {

class CSlicedRelease {
public:
    // About this long a turn of the event loop, then the loop goes on.
    static constexpr int kSliceMs = 8;

    CSlicedRelease() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { ReleaseSlice(); });
    }
    CSlicedRelease(const CSlicedRelease&) = delete;
    CSlicedRelease& operator=(const CSlicedRelease&) = delete;

    template <class Container>
    requires(!std::is_lvalue_reference_v<Container>) void Release(Container&& container) {
        if (container.empty()) {
            return;
        }
        pending_.push_back(MakeStep(std::move(container)));
        timer_.start();
    }

    bool IsIdle() const { return pending_.empty(); }
    // Frees all that is still held, now.
    void ReleaseAll() {
        timer_.stop();
        pending_.clear();
    }

private:
    static constexpr int kCheckEvery = 256;

    // A step lets go of up to the count given and answers whether its container is empty.
    using Step = std::function<bool(int)>;

    template <class Container>
    static Step MakeStep(Container&& container) {
        auto held = std::make_shared<Container>(std::move(container));
        if constexpr (requires { held->pop_back(); }) {
            return [held](int count) {
                for (; count > 0 && !held->empty(); --count) {
                    held->pop_back();
                }
                return held->empty();
            };
        } else {
            return [held, next = held->begin()](int count) mutable {
                for (; count > 0 && next != held->end(); --count) {
                    next = held->erase(next);
                }
                return next == held->end();
            };
        }
    }

    void ReleaseSlice() {
        QElapsedTimer clock;
        clock.start();
        while (!pending_.empty() && clock.elapsed() < kSliceMs) {
            if (pending_.front()(kCheckEvery)) {
                pending_.pop_front();
            }
        }
        if (pending_.empty()) {
            timer_.stop();
        }
    }

    std::deque<Step> pending_;
    QTimer timer_;
};

}  // namespace tamsor
