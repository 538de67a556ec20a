/*
 * Lists calls, one row for each added entry whose node starts a call, and leads from a row to the
 * call's frames. Rows enter the model silently through AddCall and become visible when
 * UpdateItemCount publishes them. A row holds just an entry handle until its texts are first
 * needed; GetTexts then fetches the frame and keeps the result, and the screen, the CSV file and
 * the printed summary all read it through GetRowText. Choosing a row builds the call's flow and
 * marks its messages in the frame list.
 */
#include "app/calls/list/call_list_view.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

#include "app/settings/store/tsq_preference_manager.h"
#include "app/views/common/csv_log.h"
#include "app/views/common/list_printing.h"
#include "app/views/common/view_commands.h"
#include "app/views/frame_list/frame_view.h"
#include "app/widgets/icons.h"
#include "app/widgets/qt_conversions.h"
#include "engine/calls/flow/call_flow.h"
#include "engine/calls/flow/call_leg_counter.h"

namespace tamsor {
namespace {

// Indexed by column number for the header and written whole as the CSV titles, so the order must
// follow the model's columns and the count must match kColumnCount.
constexpr const char* kColumnTitles[] = {"Call", "Call/Session ID", "Calling To", "Calling From", "Time"};
// Lines of the summary's font along the longer side of the page.
constexpr int kSummaryLines = 92;

}  // namespace

CCallListModel::CCallListModel(QObject* parent) : QAbstractTableModel(parent) {}

// Starts over with an empty ring of the given capacity. The old rows are handed to release_, and
// published_ falls to zero within the reset, so no view asks for a row that has gone.
void CCallListModel::Reset(std::size_t capacity) {
    beginResetModel();
    release_.Release(std::exchange(rows_, CRowRing<CCallListItem>(capacity)).TakeRows());
    published_ = 0;
    endResetModel();
}

// Tells no view; GetItem doesn't give the row out until the next UpdateItemCount.
void CCallListModel::AddCall(const EntryHandle& entry) {
    rows_.Append({entry, nullptr});
}

void CCallListModel::UpdateItemCount() {
    // Once old rows drop out, the remaining ones have new indexes, which an insertion can't
    // express, so the whole model is reset.
    if (rows_.DropOverflow() > 0) {
        beginResetModel();
        published_ = static_cast<int>(rows_.GetCount());
        endResetModel();
        return;
    }
    const int count = static_cast<int>(rows_.GetCount());
    if (count > published_) {
        // With 10 rows published and 13 held, rows 10 to 12 are announced.
        beginInsertRows({}, published_, count - 1);
        published_ = count;
        endInsertRows();
    }
}

// The bound is published_, not the ring's count. The row of an invalid index, -1, yields nullptr.
const CCallListItem* CCallListModel::GetItem(int row) const {
    return row >= 0 && row < published_ ? &rows_[static_cast<std::size_t>(row)] : nullptr;
}

// The item owns the texts, so the pointer is good only while the row stays in the ring. Null means
// that the frame or its call message couldn't be had.
const CCallListItem::Texts* CCallListModel::GetTexts(const CCallListItem& item) const {
    if (!item.texts) {
        // One record a row, made when the row is first shown; a call whose frame is gone is asked again.
        const FrameItem frame = FetchFrameItem(item.entry->GetKey());
        const Handle<CCallMessage> record =
            frame ? CreateCallMessage(frame.node, CallMessageMode::Query) : Handle<CCallMessage>();
        if (!record) {
            return nullptr;
        }
        const FrameTime time = frame.layer->GetTime();
        item.texts = std::make_unique<const CCallListItem::Texts>(CCallListItem::Texts{
            GetEffectiveCallId(*record), record->calledParty, record->callingParty,
            FormatFrameTime(TimeFormat::Absolute, std::nullopt, time.seconds, time.microseconds)});
    }
    return item.texts.get();
}

std::string CCallListModel::GetRowText(int row, int column) const {
    const CCallListItem* item = GetItem(row);
    if (!item) {
        return {};
    }
    // The number counts dropped calls too, so a call keeps it as the rows move up: with 200
    // dropped, the top row shows 201. It is answered before GetTexts and so needs no frame.
    if (column == CallNumber) {
        return std::to_string(rows_.GetDroppedCount() + static_cast<std::size_t>(row) + 1);
    }
    const CCallListItem::Texts* texts = GetTexts(*item);
    switch (column) {
    case CallId:
        return texts ? texts->callId : kCallNotAvailable;
    case CallingTo:
        return texts ? texts->to : std::string();
    case CallingFrom:
        return texts ? texts->from : std::string();
    case Time:
        return texts ? texts->time : std::string();
    default:
        return {};
    }
}

int CCallListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : published_;
}

int CCallListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant CCallListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    return ToQString(GetRowText(index.row(), index.column()));
}

QVariant CCallListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount) {
        return {};
    }
    return kColumnTitles[section];
}

CCallListView::CCallListView(QWidget* parent)
    : CReportListView(kHelpTopic, parent), model_(new CCallListModel(this)) {
    setModel(model_);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setShowGrid(true);
    CCallListPrefs& prefs = thePreferences().callList;
    BindColumnWidths(prefs, prefs.callColumnWidths, CallListSettings().callColumnWidths);

    saveAsCsv_ = AddViewCommand(this, "saveAsCsv", "Save As CSV...", [this] { SaveAsCsv(); });
    associatedCall_ =
        AddViewCommand(this, "associatedCall", "Associated Call...", [this] { OnAssociatedCall(); });
    // The preference holds the state; UpdateCommands copies it to the check mark.
    autoScroll_ = AddViewCommand(this, "autoScroll", "Auto Scroll", [] {
        CCallListPrefs& prefs = thePreferences().callList;
        prefs.autoScrollCallList = !prefs.autoScrollCallList;
        prefs.Save();
    });
    autoScroll_->setCheckable(true);
    OnInitialUpdate();
}

void CCallListView::OnInitialUpdate() {
    // A frame limit of zero still gives the ring room for one row.
    model_->Reset(std::max<std::uint32_t>(thePreferences().memoryLimit.maxFrames, 1));
}

void CCallListView::AddCall(const EntryHandle& entry, const LayerHandle&, const CDecodeNode& node) {
    if (node.StartsCall()) {
        model_->AddCall(entry);
    }
}

void CCallListView::UpdateItemCount() {
    // Painting is held back so that the new rows and the scroll show as one step.
    setUpdatesEnabled(false);
    model_->UpdateItemCount();
    if (thePreferences().callList.autoScrollCallList && model_->rowCount() > 0) {
        scrollToBottom();
    }
    setUpdatesEnabled(true);
}

QList<QAction*> CCallListView::GetContextMenuCommands() {
    return {saveAsCsv_,           associatedCall_, kMenuSeparator, autoScroll_,
            restoreColumnWidths_, kMenuSeparator,  copy_,          copyCell_,
            copyPartial_,         kMenuSeparator,  help_};
}

void CCallListView::UpdateCommands() {
    CReportListView::UpdateCommands();
    if (!saveAsCsv_) {
        return;  // the model is being set
    }
    const CCallListItem* item = model_->GetItem(currentIndex().row());
    // Needs a selection, a published current row and a frame that can still be fetched.
    associatedCall_->setEnabled(!selectionModel()->selectedRows().isEmpty() && item &&
                                FetchFrameItem(item->entry->GetKey()));
    saveAsCsv_->setEnabled(!documentBusy_ && model_->GetCount() > 0);
    autoScroll_->setChecked(thePreferences().callList.autoScrollCallList);
}

// Also called when the current cell moves along a row; the row test keeps that from building the
// same flow again.
void CCallListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    CReportListView::currentChanged(current, previous);
    // Only the newly chosen row is built.
    if (current.isValid() && current.row() != previous.row()) {
        SelectCall(current.row());
    }
}

void CCallListView::SelectCall(int row) {
    const CCallListItem* item = model_->GetItem(row);
    if (!item) {
        return;
    }
    CallLegCounter::RestartIfHigh();
    CCallFlow flow;
    flow.Build(item->entry->GetFrameNumber(), thePreferences().callList.callSearchWindow,
               item->entry->GetItemIndex());
    if (!frameList_) {
        return;
    }
    // The marks of the call chosen before are cleared first, or the two calls would mix.
    frameList_->ClearMarks();
    for (const Handle<CCallMessage>& message : flow.GetEntries()) {
        frameList_->SelectFrame({message->frameNumber, message->itemIndex}, {.mark = true});
    }
    // The call's own frame comes last and is the only one asked to show, so the frame list ends on
    // it whatever the flow held.
    frameList_->SelectFrame(item->entry->GetKey(), {.show = true, .mark = true});
}

// Takes the first of the selected rows, which needn't be the current one when several are
// selected.
void CCallListView::OnAssociatedCall() {
    const QModelIndexList rows = selectionModel()->selectedRows();
    const CCallListItem* item = rows.isEmpty() ? nullptr : model_->GetItem(rows.front().row());
    if (item) {
        emit AssociatedCallRequested(item->entry->GetFrameNumber(), item->entry->GetItemIndex());
    }
}

void CCallListView::mouseDoubleClickEvent(QMouseEvent* event) {
    CReportListView::mouseDoubleClickEvent(event);
    if (indexAt(event->position().toPoint()).isValid()) {
        OnAssociatedCall();
    }
}

void CCallListView::SaveAsCsv() {
    CsvLog log;
    log.name = "Call List";
    log.title = documentTitle_;
    log.columnTitles.assign(std::begin(kColumnTitles), std::end(kColumnTitles));
    log.rowCount = model_->GetCount();
    // Reading a row makes its texts if it was never shown, so a save may fetch a frame for each
    // row, and the model keeps the texts afterwards.
    log.getRow = [this](std::size_t row) {
        std::vector<std::string> cells;
        for (int column = 0; column < CCallListModel::kColumnCount; ++column) {
            cells.push_back(model_->GetRowText(static_cast<int>(row), column));
        }
        return cells;
    };
    SaveRowsAsCsv(this, log);
}

int CCallListView::PrintSummary(const PrintSection& section) const {
    ListReport report;
    report.title = "Call List Summary";
    report.linesAlongLongerSide = kSummaryLines;
    report.columnTitles = {"Call ID", "To", "From"};
    // The first column takes the remainder of the division: a body 100 wide is split into 34, 33
    // and 33, with columns starting at left, left + 34 and left + 67.
    report.placeColumns = [](const QRect& body, int) {
        const int third = body.width() / 3;
        const int rest = body.width() % 3;
        return std::vector<int>{body.left(), body.left() + rest + third, body.left() + rest + 2 * third};
    };
    report.rowCount = static_cast<int>(model_->GetCount());
    report.getRow = [this](int row) {
        return QStringList{ToQString(model_->GetRowText(row, CCallListModel::CallId)),
                           ToQString(model_->GetRowText(row, CCallListModel::CallingTo)),
                           ToQString(model_->GetRowText(row, CCallListModel::CallingFrom))};
    };
    return PrintListReport(section, report);
}

}  // namespace tamsor
