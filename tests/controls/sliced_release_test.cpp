/*
 * Checks that containers handed to a release object are emptied while the event loop turns, and at
 * the latest when ReleaseAll is called or the owner is destroyed. Progress is read from the use
 * count of one shared pointer: each element adds one, and the test's own copy is the last to
 * remain.
 */
#include "controls/common/sliced_release.h"

#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMultiHash>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tamsor {
namespace {

// Every container holds a copy of the same pointer, so its use count tells how many are still held.
constexpr int kCopies = 100'000;

// Running out of time does not fail here; the callers check IsIdle afterwards.
void TurnUntilIdle(const CSlicedRelease& release) {
    const QDeadlineTimer deadline(10'000);
    while (!release.IsIdle() && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
    }
}

TEST(SlicedRelease, LetsGoOfSequencesAndHashesOnlyBetweenEventsAndThenOfAll) {
    const auto held = std::make_shared<int>(0);
    std::vector<std::shared_ptr<int>> vector(kCopies, held);
    std::deque<std::shared_ptr<int>> deque(kCopies, held);
    std::unordered_map<int, std::shared_ptr<int>> map;
    QMultiHash<int, std::shared_ptr<int>> hash;
    for (int key = 0; key < kCopies; ++key) {
        map.emplace(key, held);
        // Seven keys share the values, so each has a run of about 14,286 equal entries.
        hash.insert(key % 7, held);
    }

    CSlicedRelease release;
    release.Release(std::move(vector));
    release.Release(std::move(deque));
    release.Release(std::move(map));
    release.Release(std::move(hash));
    // An empty container adds nothing to the count and must not keep the release from becoming
    // idle.
    release.Release(std::vector<std::shared_ptr<int>>());
    EXPECT_FALSE(release.IsIdle());
    // No event has been processed yet, so four containers of 100,000 copies and the local one give
    // 400,001.
    EXPECT_EQ(held.use_count(), 4 * kCopies + 1);

    TurnUntilIdle(release);
    EXPECT_TRUE(release.IsIdle());
    EXPECT_EQ(held.use_count(), 1);
}

TEST(SlicedRelease, WhatIsLeftGoesWithTheOwner) {
    const auto held = std::make_shared<int>(0);
    {
        CSlicedRelease release;
        release.Release(std::vector<std::shared_ptr<int>>(kCopies, held));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(held.use_count(), 1);

    CSlicedRelease release;
    release.Release(std::vector<std::shared_ptr<int>>(kCopies, held));
    // No event loop turn follows, so the count must already be down when this returns.
    release.ReleaseAll();
    EXPECT_TRUE(release.IsIdle());
    EXPECT_EQ(held.use_count(), 1);
}

TEST(SlicedRelease, ReleasesOfSeveralOwnersAllEmptyAndAnOwnerThatGoesTakesOnlyItsOwn) {
    const auto held = std::make_shared<int>(0);
    CSlicedRelease first;
    CSlicedRelease second;
    first.Release(std::vector<std::shared_ptr<int>>(kCopies, held));
    {
        CSlicedRelease gone;
        gone.Release(std::deque<std::shared_ptr<int>>(kCopies, held));
        second.Release(std::deque<std::shared_ptr<int>>(kCopies, held));
        EXPECT_EQ(held.use_count(), 3 * kCopies + 1);
    }
    // The inner owner took its 100,000 copies along, from 300,001 to 200,001, while those given to
    // the second owner in the same scope remain.
    EXPECT_EQ(held.use_count(), 2 * kCopies + 1);
    TurnUntilIdle(first);
    TurnUntilIdle(second);
    EXPECT_TRUE(first.IsIdle());
    EXPECT_TRUE(second.IsIdle());
    EXPECT_EQ(held.use_count(), 1);
}

}  // namespace
}  // namespace tamsor
