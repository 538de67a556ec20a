// Releases run one after another on one worker that is not the caller's thread; a caller waits only
// while the worker has several waiting, and the owner's end waits for all.
#include "engine/base/background_release.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace tamsor {
namespace {

// Writes down, as it is destroyed, its number and the thread that destroyed it.
class Traced {
public:
    struct Log {
        std::mutex mutex;
        std::vector<std::pair<int, std::thread::id>> freed;
    };

    Traced(Log& log, int number, std::shared_future<void> gate = {})
        : log_(&log), number_(number), gate_(gate) {}
    Traced(Traced&& other) noexcept
        : log_(std::exchange(other.log_, nullptr)), number_(other.number_), gate_(std::move(other.gate_)) {}
    Traced& operator=(Traced&&) = delete;
    ~Traced() {
        if (!log_) {
            return;
        }
        if (gate_.valid()) {
            gate_.wait();
        }
        const std::lock_guard lock(log_->mutex);
        log_->freed.emplace_back(number_, std::this_thread::get_id());
    }

private:
    Log* log_;
    int number_;
    std::shared_future<void> gate_;
};

TEST(BackgroundRelease, FreesInTurnOnOneWorker) {
    Traced::Log log;
    constexpr int kReleases = 20;
    {
        CBackgroundRelease release;
        for (int i = 0; i < kReleases; ++i) {
            release.Release(Traced(log, i));
        }
        release.Wait();
        EXPECT_EQ(log.freed.size(), static_cast<std::size_t>(kReleases));
        release.Release(Traced(log, kReleases));
    }
    ASSERT_EQ(log.freed.size(), static_cast<std::size_t>(kReleases + 1));
    for (int i = 0; i <= kReleases; ++i) {
        EXPECT_EQ(log.freed[i].first, i);
        EXPECT_EQ(log.freed[i].second, log.freed.front().second);
    }
    EXPECT_NE(log.freed.front().second, std::this_thread::get_id());
}

// While the worker is held up, the waiting ones fill the room; the next release returns only once the
// first is freed and room is made.
TEST(BackgroundRelease, AReleaseBeyondTheRoomWaitsUntilTheWorkerMakesRoom) {
    constexpr int kRoom = static_cast<int>(CBackgroundRelease::kMaxWaiting);
    constexpr int kReturned = -1;
    Traced::Log log;
    std::promise<void> open;
    {
        CBackgroundRelease release;
        release.Release(Traced(log, 0, open.get_future().share()));
        // The worker takes the first, whose freeing waits for the gate, and the room fills.
        for (int i = 1; i <= kRoom; ++i) {
            release.Release(Traced(log, i));
        }
        std::thread late([&] {
            release.Release(Traced(log, kRoom + 1));
            const std::lock_guard lock(log.mutex);
            log.freed.emplace_back(kReturned, std::this_thread::get_id());
        });
        open.set_value();
        late.join();
    }
    ASSERT_EQ(log.freed.size(), static_cast<std::size_t>(kRoom + 3));
    EXPECT_EQ(log.freed.front().first, 0);
    const auto returned = std::ranges::find(log.freed, kReturned, &std::pair<int, std::thread::id>::first);
    EXPECT_GT(returned - log.freed.begin(), 0);
}

}  // namespace
}  // namespace tamsor
