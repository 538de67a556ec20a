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

void AddFrames(CFrameRows& rows, FrameNumber first, FrameNumber end) {
    for (FrameNumber frame = first; frame < end; ++frame) {
        rows.Add({frame, kRoot}, {});
    }
    rows.Publish();
}

TEST(FrameRows, ShowsNewRowsOnlyWhenPublished) {
    CFrameRows rows(10);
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
    AddFrames(rows, 0, 5);
    EXPECT_EQ(Frames(rows), (std::vector<FrameNumber>{2, 3, 4}));
    // Entry numbers go on; the dropped ones name no row any more.
    EXPECT_EQ(rows.GetOldestEntryNumber(), 3u);
    EXPECT_EQ(rows.FindEntryRow(2), kNoRow);
    EXPECT_EQ(rows.FindEntry(EntryNumber{1}), nullptr);
    EXPECT_EQ(rows.FindEntryRow(5), 2);
    EXPECT_EQ(rows.FindFrameRow({1, kRoot}), kNoRow);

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
    rows.SetOrder({2, 0, 3, 1});
    AddFrames(rows, 4, 6);
    EXPECT_EQ(Frames(rows), (std::vector<FrameNumber>{2, 3, 4, 5}));
    EXPECT_EQ(rows.FindFrameRow({3, kRoot}), 1);
    EXPECT_EQ(rows.FindFrameRow({5, kRoot}), 3);
}

TEST(MarkSets, ColoursRowsAndForgetsThoseThatLeft) {
    CMarkSets marks;
    marks.Add(MarkSet::Marked, 4);
    marks.Add(MarkSet::Red, 4);
    marks.Add(MarkSet::Blue, 4);
    marks.Add(MarkSet::DeltaBase, 2);
    marks.Toggle(MarkSet::Marked, 9);
    EXPECT_EQ(marks.GetColor(4), MarkSet::Blue);
    EXPECT_EQ(marks.GetColor(9), std::nullopt);
    marks.RemoveColors(4);
    EXPECT_EQ(marks.GetColor(4), std::nullopt);
    EXPECT_TRUE(marks.Contains(MarkSet::Marked, 4));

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
