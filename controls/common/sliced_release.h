// Lets go of large containers a slice at a time, between the events of the interface thread. Freeing a
// few hundred thousand labels at once holds the window still for a good part of a second, and handing
// them to another thread does not help: its frees fight the interface thread for the same heap. What is
// given is emptied from the back (sequences) or entry by entry (hashes); whatever is left when the owner
// goes is freed then. All releases share one slice a turn: a clear gives up the rows, arrows, nodes and
// calls of several windows at once. Owned and used by the interface thread.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace tamsor {

class CSlicedRelease {
public:
    // About this long a turn of the event loop, for all releases together, then the loop goes on.
    static constexpr int kSliceMs = 8;

    CSlicedRelease() = default;
    CSlicedRelease(const CSlicedRelease&) = delete;
    CSlicedRelease& operator=(const CSlicedRelease&) = delete;
    ~CSlicedRelease() { Turns().Forget(this); }

    template <class Container>
    requires(!std::is_lvalue_reference_v<Container>) void Release(Container&& container) {
        if (container.empty()) {
            return;
        }
        pending_.push_back(MakeStep(std::move(container)));
        Turns().Want(this);
    }

    bool IsIdle() const { return pending_.empty(); }
    // Frees all that is still held, now.
    void ReleaseAll() {
        Turns().Forget(this);
        pending_.clear();
    }

private:
    static constexpr int kCheckEvery = 256;

    // A step lets go of up to the count given and answers whether its container is empty.
    using Step = std::function<bool(int)>;

    // The releases that hold something, first come first served.
    class CTurns {
    public:
        CTurns() {
            timer_.setInterval(0);
            QObject::connect(&timer_, &QTimer::timeout, [this] { RunSlice(); });
        }

        void Want(CSlicedRelease* release) {
            if (std::find(waiting_.begin(), waiting_.end(), release) == waiting_.end()) {
                waiting_.push_back(release);
            }
            timer_.start();
        }
        void Forget(CSlicedRelease* release) {
            std::erase(waiting_, release);
            if (waiting_.empty()) {
                timer_.stop();
            }
        }

    private:
        void RunSlice() {
            QElapsedTimer clock;
            clock.start();
            while (!waiting_.empty() && clock.elapsed() < kSliceMs) {
                if (waiting_.front()->ReleaseSome()) {
                    waiting_.pop_front();
                }
            }
            if (waiting_.empty()) {
                timer_.stop();
            }
        }

        std::deque<CSlicedRelease*> waiting_;
        QTimer timer_;
    };

    // Made on the first release, on the thread of the event loop, and never destroyed: a release may
    // belong to an object that lives until the very end.
    static CTurns& Turns() {
        static CTurns* const turns = new CTurns;
        return *turns;
    }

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

    // True once nothing is left.
    bool ReleaseSome() {
        if (!pending_.empty() && pending_.front()(kCheckEvery)) {
            pending_.pop_front();
        }
        return pending_.empty();
    }

    std::deque<Step> pending_;
};

}  // namespace tamsor
