// Selecting and marking rows of the frame list, by mouse, by key and for other windows.
#include <QKeyEvent>
#include <algorithm>

#include "app/views/frame_list/frame_list_model.h"
#include "app/views/frame_list/frame_view.h"

namespace tamsor {
namespace {

// Orders by absolute time. The entry number breaks ties, without which std::sort could put rows of
// equal time in any order: times 10, 10 and 5 with numbers 3, 2 and 9 come out as 9, 2, 3.
std::vector<EntryHandle> InCaptureOrder(std::vector<EntryHandle> entries) {
    std::sort(entries.begin(), entries.end(), [](const EntryHandle& a, const EntryHandle& b) {
        return std::pair(a->GetTimes().absolute, a->GetEntryNumber()) <
               std::pair(b->GetTimes().absolute, b->GetEntryNumber());
    });
    return entries;
}

}  // namespace

int CFrameView::GetSelectedRow() const {
    const QItemSelection selection = selectionModel()->selection();
    return selection.isEmpty() ? kNoRow : selection.first().top();
}

void CFrameView::PlaceSelection(int row) {
    if (row == GetSelectedRow()) {
        return;
    }
    selectionModel()->setCurrentIndex(model_->index(row, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Mouse, key and by-frame selection all end here. A row without an entry changes nothing and gives
// a null handle; queryOnly gives the entry and changes nothing either.
EntryHandle CFrameView::SelectRow(int row, const RowSelection& how) {
    const EntryHandle entry = GetEntry(row);
    if (!entry || how.queryOnly) {
        return entry;
    }
    // Old marks go first, or the mark and group added below would be wiped as well. ClearMarks
    // still finds the previously clicked row in lastClicked_.
    if (how.clearMarks) {
        ClearMarks();
    }
    lastClicked_ = entry->GetEntryNumber();
    PlaceSelection(row);
    if (how.mark) {
        Marks().Add(MarkSet::Marked, lastClicked_);
    } else if (how.unmark && GetMarks().Contains(MarkSet::Marked, lastClicked_)) {
        Marks().RemoveColors(lastClicked_);
        Marks().Remove(MarkSet::Marked, lastClicked_);
    }
    if (how.groups) {
        MarkGroup(entry->GetKey(), *how.groups, how.highlightGroup);
    }
    OnMarksChanged();
    if (how.show) {
        scrollTo(model_->index(row, 0));
        emit DisplayFrameRequested(entry->GetFrameNumber(), entry->GetItemIndex());
    }
    return entry;
}

EntryHandle CFrameView::SelectFrame(FrameItemKey key, const RowSelection& how) {
    return SelectRow(FindFrameRow(key), how);
}

EntryHandle CFrameView::SelectFrameByEntryNumber(EntryNumber number, const RowSelection& how) {
    return SelectRow(FindEntryRow(number), how);
}

bool CFrameView::HandleKey(int key, std::optional<MarkSet> markSet) {
    // The anchor is an entry number, not a row, so it still fits when rows shift. Shift is not
    // used up here: false lets the base class see it too.
    if (key == Qt::Key_Shift) {
        shiftAnchor_ = EntryNumberOf(GetSelectedRow());
    }
    if (key != Qt::Key_Up && key != Qt::Key_Down) {
        return false;
    }
    const int direction = key == Qt::Key_Down ? 1 : -1;
    const int row =
        markSet ? FindMarkedRow(*markSet, GetSelectedRow(), direction) : GetSelectedRow() + direction;
    // With a mark set the key is used up even if no further marked row exists. Without one, an
    // arrow at the end of the list finds no entry, and false makes keyPressEvent pass it to the
    // base class.
    return SelectRow(row, {.show = true}) || markSet;
}

int CFrameView::FindMarkedRow(MarkSet set, int after, int direction) const {
    int nearest = kNoRow;
    for (const EntryNumber member : GetMarks().Get(set)) {
        const int row = FindEntryRow(member);
        // Multiplying by direction turns both tests round for an upward search. From row 5 with
        // direction -1 and members on rows 2, 4 and 9, 2 is taken first, 4 replaces it as the
        // nearer one, and 9 fails the first test.
        if (row != kNoRow && (row - after) * direction > 0 &&
            (nearest == kNoRow || (nearest - row) * direction > 0)) {
            nearest = row;
        }
    }
    return nearest;
}

void CFrameView::keyPressEvent(QKeyEvent* event) {
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    if (HandleKey(event->key(), control ? std::optional(MarkSet::Marked) : std::nullopt)) {
        return;
    }
    // The base class moves the current index itself for keys such as Page Down. Comparing rows
    // finds that, and SelectRow then brings lastClicked_ and the shown frame along.
    const QModelIndex before = currentIndex();
    CReportListView::keyPressEvent(event);
    if (currentIndex().row() != before.row()) {
        SelectRow(currentIndex().row(), {.show = true});
    }
}

void CFrameView::mousePressEvent(QMouseEvent* event) {
    const int row = rowAt(event->pos().y());
    if (row == kNoRow) {
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool left = event->button() == Qt::LeftButton;
    if (left && modifiers.testFlag(Qt::ControlModifier)) {
        Marks().Toggle(MarkSet::Marked, EntryNumberOf(row));
    } else if (left && modifiers.testFlag(Qt::ShiftModifier)) {
        ToggleMarkedRange(row);
    }
    // A right click selects the row its menu acts on, and the decode panes show that row as well.
    const bool right = event->button() == Qt::RightButton;
    SelectRow(row,
              {.show = (left || right) && !modifiers.testAnyFlags(Qt::ControlModifier | Qt::ShiftModifier)});
}

void CFrameView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || event->modifiers() != Qt::NoModifier) {
        mousePressEvent(event);
    } else if (const int row = rowAt(event->pos().y()); row != kNoRow) {
        // The first press of a double click has normally shown this row and set lastClicked_, so
        // the frame is requested again only if the row differs.
        SelectRow(row, {.show = EntryNumberOf(row) != lastClicked_});
        OnAssociatedCall();
    }
}

void CFrameView::ToggleMarkedRange(int clickedRow) {
    const int anchorRow = FindEntryRow(shiftAnchor_);
    if (anchorRow == kNoRow) {
        shiftAnchor_ = EntryNumberOf(clickedRow);
        return;
    }
    // Both ends are included and either may be the upper one: anchor 7 and a click on 4 toggle
    // rows 4 to 7. A row among them that was marked loses its mark.
    for (int row = std::min(anchorRow, clickedRow); row <= std::max(anchorRow, clickedRow); ++row) {
        Marks().Toggle(MarkSet::Marked, EntryNumberOf(row));
    }
}

void CFrameView::MarkGroup(FrameItemKey packet, const FrameGroupList& groups, bool allPackets) {
    Marks().Clear(MarkSet::GroupMember);
    // Searched from the back, so if several groups hold the packet, the last one in the list wins.
    const auto holder = std::find_if(groups.rbegin(), groups.rend(), [packet](const auto& group) {
        return std::find(group->packets.begin(), group->packets.end(), packet) != group->packets.end();
    });
    if (holder == groups.rend()) {
        return;
    }
    // The merged groups, then the holder itself. The front packet of each part gets GroupStart
    // even when allPackets is false; packets without an entry in the list are skipped.
    std::vector<const CFrameGroup*> parts = (*holder)->mergedGroups;
    parts.push_back(holder->get());
    for (const CFrameGroup* part : parts) {
        for (const FrameItemKey key : part->packets) {
            const CFrameListEntry* entry = Rows().FindEntry(key);
            if (entry && allPackets) {
                Marks().Add(MarkSet::GroupMember, entry->GetEntryNumber());
            }
            if (entry && key == part->packets.front()) {
                Marks().Add(MarkSet::GroupStart, entry->GetEntryNumber());
            }
        }
    }
}

CMarkSets& CFrameView::Marks() {
    return model_->GetMarks();
}

const CMarkSets& CFrameView::GetMarks() const {
    return model_->GetMarks();
}

void CFrameView::OnMarksChanged() {
    viewport()->update();
    UpdateCommands();
}

void CFrameView::SetFramesMarked(std::span<const FrameItemKey> keys, bool marked) {
    for (const FrameItemKey key : keys) {
        const CFrameListEntry* entry = Rows().FindEntry(key);
        if (!entry) {
            continue;
        }
        if (marked) {
            Marks().Add(MarkSet::Marked, entry->GetEntryNumber());
        } else if (GetMarks().Contains(MarkSet::Marked, entry->GetEntryNumber())) {
            Marks().RemoveColors(entry->GetEntryNumber());
            Marks().Remove(MarkSet::Marked, entry->GetEntryNumber());
        }
    }
    OnMarksChanged();
}

void CFrameView::MarkAsColor(MarkSet color) {
    // Old colours go first, so the row ends up in one colour set at most. With MarkSet::Marked as
    // the colour, it loses its colour and gets the plain mark.
    if (GetLastClickedEntry()) {
        Marks().RemoveColors(lastClicked_);
        Marks().Add(color, lastClicked_);
        OnMarksChanged();
    }
}

void CFrameView::ChangeMarkedToColor(MarkSet color) {
    // GetMarkedRows includes the selected row, so that row is coloured even when unmarked. Rows
    // that have a colour keep it.
    for (const int row : GetMarkedRows()) {
        if (const EntryNumber entry = EntryNumberOf(row); !GetMarks().GetColor(entry)) {
            Marks().Add(color, entry);
        }
    }
    OnMarksChanged();
}

void CFrameView::ClearMarks() {
    Marks().ClearAllButDeltaBase();
    OnMarksChanged();
    ResetCallWindowSelections();
}

void CFrameView::ResetMarks() {
    // The delta base is taken off separately, since ClearMarks leaves that set alone.
    SetDeltaBaseRow(kNoRow);
    ClearMarks();
}

void CFrameView::ResetCallWindowSelections() {
    if (GetLastClickedEntry()) {
        emit CallWindowSelectionsResetRequested();
    }
}

bool CFrameView::HasMarkedFrames() const {
    return !GetMarks().IsEmpty(MarkSet::Marked) || GetSelectedRow() != kNoRow;
}

std::vector<int> CFrameView::GetMarkedRows() const {
    // The selected row counts as marked. Marks whose row is not found are erased as kNoRow, and
    // duplicates are merged: selected row 4 with marks on rows 4 and 7 gives 4, 7.
    std::vector<int> rows = {GetSelectedRow()};
    for (const EntryNumber entry : GetMarks().Get(MarkSet::Marked)) {
        rows.push_back(FindEntryRow(entry));
    }
    std::erase(rows, kNoRow);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

std::vector<EntryHandle> CFrameView::GetMarkedFrames() const {
    std::vector<EntryHandle> entries;
    for (const int row : GetMarkedRows()) {
        entries.push_back(GetEntry(row));
    }
    return InCaptureOrder(std::move(entries));
}

std::vector<EntryHandle> CFrameView::GetAllEntries() const {
    const auto first = Rows().GetEntries().begin();
    return InCaptureOrder({first, first + Rows().GetCount()});
}

std::vector<FrameNumber> CFrameView::GetMarkedFrameNumbers() const {
    std::vector<FrameNumber> numbers;
    for (const EntryHandle& entry : GetMarkedFrames()) {
        numbers.push_back(entry->GetFrameNumber());
    }
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

SavedMarkList CFrameView::SaveMarks() const {
    SavedMarkList saved;
    for (std::size_t number = 0; number < kMarkSetCount; ++number) {
        const auto set = static_cast<MarkSet>(number);
        for (const EntryNumber entry : GetMarks().Get(set)) {
            saved.push_back({Rows().FindEntry(entry)->GetKey(), set});
        }
    }
    return saved;
}

void CFrameView::RestoreMarks(const SavedMarkList& marks) {
    for (const SavedMark& mark : marks) {
        // The delta base goes through SetDeltaTimeBase instead of straight into its set. Other
        // keys without an entry are dropped, and marks already set stay.
        if (mark.set == MarkSet::DeltaBase) {
            SetDeltaTimeBase(mark.key);
        } else if (const CFrameListEntry* entry = Rows().FindEntry(mark.key)) {
            Marks().Add(mark.set, entry->GetEntryNumber());
        }
    }
    OnMarksChanged();
}

}  // namespace tamsor
