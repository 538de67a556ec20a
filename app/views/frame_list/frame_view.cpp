// The frame list's rows, times and sorting.
#include "app/views/frame_list/frame_view.h"

#include <QScrollBar>

#include "app/settings/store/tsq_preference_manager.h"
#include "app/views/common/sort_header_ctrl.h"
#include "app/views/frame_list/frame_list_model.h"
#include "app/widgets/help_topics.h"
#include "app/widgets/wait_cursor.h"

namespace tamsor {
namespace {

constexpr int kHelpTopic = help::FrameList;
constexpr int kIconMargins = 6;
constexpr double kMicrosecondsPerSecond = 1e6;

}  // namespace

CFrameView::CFrameView(QWidget* parent)
    : CReportListView(kHelpTopic, parent), model_(new CFrameListModel(this)) {
    CreateCommands();
    CreateMenus();
    setModel(model_);
    setSelectionMode(SingleSelection);
    // Rows are also selected in passing, while a call's frames are marked; that must not scroll.
    setAutoScroll(false);
    CFrameListPrefs& preferences = thePreferences().frameList;
    BindColumnWidths(preferences, preferences.columnWidths, FrameListSettings().columnWidths);

    GetHeader()->setSectionsClickable(true);
    connect(GetHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortByColumn(static_cast<FrameColumn>(column)); });
    connect(model_, &CFrameListModel::RowsChanged, viewport(), qOverload<>(&QWidget::update));
    OnInitialUpdate();
}

void CFrameView::OnInitialUpdate() {
    lastClicked_ = kNoEntry;
    shiftAnchor_ = kNoEntry;
    model_->Reset(thePreferences().memoryLimit.maxFrames);
    GetHeader()->SetSortArrow(static_cast<int>(FrameColumn::Frame), true);
    SetTimeFormat(thePreferences().frameList.timeDisplay);
}

EntryHandle CFrameView::AddFrame(FrameNumber frameNumber, const CDecodeNode& item, const RowTimes& times) {
    return model_->AddEntry({frameNumber, item.GetItemIndex()}, times);
}

void CFrameView::UpdateItemCount(int frameCount) {
    const EntryNumber selected = EntryNumberOf(GetSelectedRow());
    const EntryNumber oldest = Rows().GetOldestEntryNumber();
    model_->PublishRows();
    PlaceSelection(FindEntryRow(selected));
    if (GetDeltaBaseFrameNumber() != publishedBaseFrame_) {
        PublishBaseTime();
    }

    if (thePreferences().frameList.autoScrollFrame) {
        updateGeometries();
        verticalScrollBar()->triggerAction(QScrollBar::SliderToMaximum);
    } else if (Rows().GetOldestEntryNumber() != oldest) {
        verticalScrollBar()->setValue(verticalScrollBar()->value() - frameCount);
    }
    UpdateCommands();
}

void CFrameView::Invalidate() {
    model_->ForgetTexts();
}

void CFrameView::LoadAdapterNames(AdapterNames names) {
    model_->SetAdapterNames(std::move(names));
}

void CFrameView::SetDocumentBusy(bool busy) {
    documentBusy_ = busy;
    UpdateCommands();
}

const CFrameRows& CFrameView::Rows() const {
    return model_->GetRows();
}

EntryHandle CFrameView::GetEntry(int row) const {
    return EntryHandle(Rows().GetEntry(row));
}

EntryHandle CFrameView::FindEntry(EntryNumber number) const {
    return EntryHandle(Rows().FindEntry(number));
}

EntryNumber CFrameView::EntryNumberOf(int row) const {
    const CFrameListEntry* entry = Rows().GetEntry(row);
    return entry ? entry->GetEntryNumber() : kNoEntry;
}

int CFrameView::FindEntryRow(EntryNumber number) const {
    return Rows().FindEntryRow(number);
}

int CFrameView::FindFrameRow(FrameItemKey key) const {
    return Rows().FindFrameRow(key);
}

const CFrameRowFormatter& CFrameView::GetFormatter() const {
    return model_->GetFormatter();
}

std::string CFrameView::GetRowText(const CFrameListEntry& entry, FrameColumn column) const {
    return GetFormatter().GetText(entry, FetchFrameItem(entry.GetKey()), column);
}

QString CFrameView::GetToolTip(const QModelIndex& cell, const QPoint& point) const {
    const bool onIcon = cell.column() == static_cast<int>(FrameColumn::Frame) &&
                        point.x() < visualRect(cell).left() + iconSize().width() + kIconMargins;
    return onIcon ? GetStateTip(model_->GetItemState(cell.row())) : QString();
}

void CFrameView::SetTimeFormat(TimeFormat format) {
    model_->SetTimeFormat(format);
    SetDeltaBaseRow(kNoRow);
}

void CFrameView::SetDeltaTimeBase(FrameItemKey key) {
    SetDeltaBaseRow(FindFrameRow(key));
}

void CFrameView::SetDeltaBaseRow(int row) {
    Marks().Clear(MarkSet::DeltaBase);
    if (row != kNoRow && GetFormatter().timeFormat == TimeFormat::DeltaToBase) {
        Marks().Add(MarkSet::DeltaBase, EntryNumberOf(row));
    }
    PublishBaseTime();
    OnMarksChanged();
}

FrameNumber CFrameView::GetDeltaBaseFrameNumber() const {
    const FrameRange stored = GetStoredFrames();
    for (const EntryNumber base : GetMarks().Get(MarkSet::DeltaBase)) {
        if (const FrameNumber number = Rows().FindEntry(base)->GetFrameNumber(); stored.Contains(number)) {
            return number;
        }
    }
    return stored.Empty() ? kNoFrame : stored.first;
}

LayerHandle CFrameView::GetDeltaBaseFrame() const {
    return FetchFrameItem({GetDeltaBaseFrameNumber()}).layer;
}

void CFrameView::PublishBaseTime() {
    publishedBaseFrame_ = GetDeltaBaseFrameNumber();
    const LayerHandle base = FetchFrameItem({publishedBaseFrame_}).layer;
    model_->SetBaseTime(base ? static_cast<double>(base->GetCaptureMicroseconds()) / kMicrosecondsPerSecond
                             : 0);
    emit BaseTimeChanged(GetBaseTime());
}

void CFrameView::SortByColumn(FrameColumn column) {
    if (documentBusy_) {
        return;
    }
    const CWaitCursor wait;
    const int section = static_cast<int>(column);
    if (section == GetHeader()->GetSortColumn()) {
        model_->ReverseRows();
        GetHeader()->SetSortArrow(section, !GetHeader()->IsAscending());
    } else {
        model_->SortAscending(column);
        GetHeader()->SetSortArrow(section, true);
    }
    PlaceSelection(FindEntryRow(lastClicked_));
}

}  // namespace tamsor
