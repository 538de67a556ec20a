/*
 * Destroys objects on a single background thread, in the order they were given. Add queues an
 * object, and Run takes it out and destroys it with the mutex unlocked. The mutex guards the queue
 * and both flags; given_ wakes the worker, room_ a giver facing a full queue, and done_ a caller
 * of Wait.
 */
#include "engine/base/background_release.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace tamsor {
class CBackgroundRelease::Worker {
public:
    Worker() : thread_([this] { Run(); }) {}

    ~Worker() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        given_.notify_one();
        thread_.join();
    }

    void Add(std::unique_ptr<Releasable> releasable) {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [this] { return waiting_.size() < kMaxWaiting; });
        waiting_.push_back(std::move(releasable));
        lock.unlock();
        given_.notify_one();
    }

    void Wait() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return waiting_.empty() && !busy_; });
    }

private:
    // Ends once nothing waits and the owner has gone.
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            given_.wait(lock, [this] { return !waiting_.empty() || stopping_; });
            if (waiting_.empty()) {
                return;
            }
            std::unique_ptr<Releasable> next = std::move(waiting_.front());
            waiting_.pop_front();
            // Set under the same lock that empties the queue; otherwise Wait could return while
            // the last object is still being destroyed.
            busy_ = true;
            lock.unlock();
            room_.notify_one();
            next.reset();
            lock.lock();
            busy_ = false;
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable given_;
    std::condition_variable room_;
    std::condition_variable done_;
    std::deque<std::unique_ptr<Releasable>> waiting_;
    bool busy_ = false;
    bool stopping_ = false;
    // Declared last, because the thread starts in the constructor and Run uses the members above
    // at once.
    std::thread thread_;
};

CBackgroundRelease::CBackgroundRelease() = default;

CBackgroundRelease::CBackgroundRelease(CBackgroundRelease&&) noexcept = default;

CBackgroundRelease& CBackgroundRelease::operator=(CBackgroundRelease&& other) noexcept {
    // Replacing a worker destroys the old one, so this blocks until its own releases are done.
    worker_ = std::move(other.worker_);
    return *this;
}

CBackgroundRelease::~CBackgroundRelease() = default;

void CBackgroundRelease::Wait() {
    if (worker_) {
        worker_->Wait();
    }
}

void CBackgroundRelease::Add(std::unique_ptr<Releasable> releasable) {
    if (!worker_) {
        worker_ = std::make_unique<Worker>();
    }
    worker_->Add(std::move(releasable));
}

}  // namespace tamsor
