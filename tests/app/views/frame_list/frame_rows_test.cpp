/*
 * Checks the row list behind the frame view and the sets of marks that refer to its rows, both
 * without a widget. Rows go into CFrameRows in batches and become visible with Publish. An entry
 * number counts up from 1 in order of adding and is not used again, while a key names a frame and
 * an item in it; the tests compare lookups by place, number and key. Marks hold entry numbers, so
 * they outlast a new sort order and can be dropped by a simple lower bound.
 */
#include "app/views/frame_list/frame_rows.h"

#include <gtest/gtest.h>

#include "app/views/frame_list/mark_set.h"

namespace tamsor {
namespace {

constexpr std::uint16_t kRoot = kLayerItemIndex;

// Frame numbers of the rows, top to bottom.
std::vector<FrameNumber> Frames(const CFrameRows& rows) {
    std::vector<FrameNumber> frames;
    for (int row = 0; row < rows.GetCount(); ++row) {
        frames.push_back(rows.GetEntry(row)->GetFrameNumber());
    }
    return frames;
}

// Takes a half-open range, so {0, 4} adds frames 0 to 3. It publishes once at the end, which makes
// the whole range one batch.
void AddFrames(CFrameRows& rows, FrameNumber first, FrameNumber end) {
    for (FrameNumber frame = first; frame < end; ++frame) {
        rows.Add({frame, kRoot}, {});
    }
    rows.Publish();
}

TEST(FrameRows, ShowsNewRowsOnlyWhenPublished) {
    CFrameRows rows(10);
    // The handle is usable before Publish: the entry has its number as soon as it is added, though
    // no row shows it yet.
    const EntryHandle first = rows.Add({4, kRoot}, {});
    rows.Add({4, 0}, {});
    EXPECT_EQ(first->GetEntryNumber(), 1u);
    EXPECT_EQ(rows.GetCount(), 0);
    EXPECT_EQ(rows.GetEntry(0), nullptr);
    rows.Publish();
    EXPECT_EQ(rows.GetCount(), 2);
    EXPECT_EQ(rows.FindFrameRow({4, 0}), 1);
    EXPECT_EQ(rows.FindFrameRow({4, 1}), kNoRow);
    EXPECT_EQ(rows.FindEntryRow(2), 1);
    EXPECT_EQ(rows.FindEntryRow(3), kNoRow);
}

TEST(FrameRows, DropsTheOldestRowsBeyondTheLimit) {
    CFrameRows rows(3);
    // Five rows get the numbers 1 to 5; the limit of 3 drops 1 and 2. Entry 5 is then found at row
    // 5 - 3 = 2.
    AddFrames(rows, 0, 5);
    EXPECT_EQ(Frames(rows), (std::vector<FrameNumber>{2, 3, 4}));
    // Entry numbers go on; the dropped ones name no row any more.
    EXPECT_EQ(rows.GetOldestEntryNumber(), 3u);
    EXPECT_EQ(rows.FindEntryRow(2), kNoRow);
    EXPECT_EQ(rows.FindEntry(EntryNumber{1}), nullptr);
    EXPECT_EQ(rows.FindEntryRow(5), 2);
    EXPECT_EQ(rows.FindFrameRow({1, kRoot}), kNoRow);

    // A limit of zero means an empty list, not one without a limit.
    CFrameRows none(0);
    AddFrames(none, 0, 2);
    EXPECT_EQ(none.GetCount(), 0);
}

TEST(FrameRows, AppendsBehindASortedOrderAndFindsEveryRowByKey) {
    CFrameRows rows(100);
    AddFrames(rows, 0, 4);
    rows.Reverse();
    EXPECT_EQ(Frames(rows), (std::vector<FrameNumber>{3, 2, 1, 0}));
    AddFrames(rows, 4, 6);
    EXPECT_EQ(Frames(rows), (std::vector<FrameNumber>{3, 2, 1, 0, 4, 5}));
    // Once the order is changed, a row no longer follows from the entry number: entry 4 is at row
    // 0 and entry 5 at row 4.
    for (int row = 0; row < rows.GetCount(); ++row) {
        const CFrameListEntry& entry = *rows.GetEntry(row);
        EXPECT_EQ(rows.FindFrameRow(entry.GetKey()), row);
        EXPECT_EQ(rows.FindEntryRow(entry.GetEntryNumber()), row);
    }
    // Reversing twice gives the order back.
    rows.Reverse();
    rows.Reverse();
    EXPECT_EQ(Frames(rows), (std::vector<FrameNumber>{3, 2, 1, 0, 4, 5}));
}

TEST(FrameRows, KeepsASortedOrderWhenOldRowsDrop) {
    CFrameRows rows(4);
    AddFrames(rows, 0, 4);
    // Shows frames 2, 0, 3, 1. Two more rows push out the two oldest by number, frames 0 and 1,
    // not the two at the top, and the rest close up in their order.
    rows.SetOrder({2, 0, 3, 1});
    AddFrames(rows, 4, 6);
    EXPECT_EQ(Frames(rows), (std::vector<FrameNumber>{2, 3, 4, 5}));
    EXPECT_EQ(rows.FindFrameRow({3, kRoot}), 1);
    EXPECT_EQ(rows.FindFrameRow({5, kRoot}), 3);
}

// Rows keep coming in batches while the oldest drop at the limit, over many thousands of rows: every row
// still held is the one its place, number and key say, and every dropped one is gone.
TEST(FrameRows, KeepsTheNewestRowsWhileTheOldestDropAtTheLimit) {
    struct Case {
        std::uint32_t limit;
        FrameNumber framesPerBatch;
    };
    // Each frame gives two rows.
    constexpr FrameNumber kFrames = 9000;
    // 18000 rows are made in all. The limit of 30000 is thus never reached, while the limit of 1
    // is smaller than a single batch of six rows.
    for (const Case& test :
         {Case{1, 3}, Case{4096, 500}, Case{5000, 2048}, Case{10000, 3500}, Case{30000, 4096}}) {
        SCOPED_TRACE(test.limit);
        CFrameRows rows(test.limit);
        for (FrameNumber first = 0; first < kFrames; first += test.framesPerBatch) {
            const FrameNumber end = std::min(first + test.framesPerBatch, kFrames);
            for (FrameNumber frame = first; frame < end; ++frame) {
                // Whole and half values are exact in a double, so the time can be compared for
                // equality below and tells the two rows of a frame apart.
                rows.Add({frame, kRoot}, {.absolute = frame * 1.0});
                rows.Add({frame, 0}, {.absolute = frame + 0.5});
            }
            rows.Publish();
            const std::uint32_t made = 2 * end;
            // With limit 4096 and batches of 500 frames, the fifth batch brings made to 5000, so
            // the oldest number held is 5000 - 4096 + 1 = 905.
            const std::uint32_t held = std::min(made, test.limit);
            ASSERT_EQ(rows.GetCount(), static_cast<int>(held));
            ASSERT_EQ(rows.GetOldestEntryNumber(), made - held + 1);
            // The oldest held row, the newest, and one in the middle, found each way.
            for (const std::uint32_t place : {0u, held / 2, held - 1}) {
                const EntryNumber number = made - held + 1 + place;
                // Odd numbers are root rows and even ones item 0: 905 and 906 both give frame 452.
                const FrameItemKey key{(number - 1) / 2, number % 2 == 1 ? kRoot : std::uint16_t{0}};
                const CFrameListEntry* entry = rows.GetEntry(static_cast<int>(place));
                ASSERT_NE(entry, nullptr);
                EXPECT_EQ(entry->GetEntryNumber(), number);
                EXPECT_EQ(entry->GetKey(), key);
                EXPECT_EQ(entry->GetTimes().absolute, key.frameNumber + (key.itemIndex == 0 ? 0.5 : 0));
                EXPECT_EQ(rows.FindEntry(number), entry);
                EXPECT_EQ(rows.FindEntry(key), entry);
                EXPECT_EQ(rows.FindFrameRow(key), static_cast<int>(place));
            }
            // Looks just below the oldest held row, where an error by one would show. Before
            // anything has dropped, gone would be 0 and gone - 1 would wrap around.
            if (made > held) {
                const EntryNumber gone = made - held;
                EXPECT_EQ(rows.FindEntry(gone), nullptr);
                EXPECT_EQ(rows.FindEntryRow(gone), kNoRow);
                EXPECT_EQ(rows.FindFrameRow({(gone - 1) / 2, gone % 2 == 1 ? kRoot : std::uint16_t{0}}),
                          kNoRow);
            }
        }
    }
}

TEST(MarkSets, ColoursRowsAndForgetsThoseThatLeft) {
    CMarkSets marks;
    marks.Add(MarkSet::Marked, 4);
    marks.Add(MarkSet::Red, 4);
    marks.Add(MarkSet::Blue, 4);
    marks.Add(MarkSet::DeltaBase, 2);
    marks.Toggle(MarkSet::Marked, 9);
    // Marked is no colour: entry 9 is marked and still has none, and RemoveColors leaves the mark
    // of entry 4 in place.
    EXPECT_EQ(marks.GetColor(4), MarkSet::Blue);
    EXPECT_EQ(marks.GetColor(9), std::nullopt);
    marks.RemoveColors(4);
    EXPECT_EQ(marks.GetColor(4), std::nullopt);
    EXPECT_TRUE(marks.Contains(MarkSet::Marked, 4));

    // Takes out the numbers below 5, here 4 from the marked rows and 2 from the delta base; 9
    // stays.
    marks.DropBefore(5);
    EXPECT_FALSE(marks.Contains(MarkSet::Marked, 4));
    EXPECT_TRUE(marks.IsEmpty(MarkSet::DeltaBase));
    EXPECT_TRUE(marks.Contains(MarkSet::Marked, 9));
    marks.Toggle(MarkSet::Marked, 9);
    EXPECT_TRUE(marks.IsEmpty(MarkSet::Marked));

    marks.Add(MarkSet::DeltaBase, 10);
    marks.Add(MarkSet::GroupMember, 10);
    marks.ClearAllButDeltaBase();
    EXPECT_TRUE(marks.IsEmpty(MarkSet::GroupMember));
    EXPECT_TRUE(marks.Contains(MarkSet::DeltaBase, 10));
}

}  // namespace
}  // namespace tamsor
