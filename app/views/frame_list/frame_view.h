// The frame list: a row for every decode item that passed the display filter. It is also the program's
// frame selector, and keeps the marks. What it needs of other windows it asks for by signal.
// Interface thread.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "app/views/common/report_list_view.h"
#include "app/views/frame_list/frame_group.h"
#include "app/views/frame_list/frame_row_formatter.h"
#include "app/views/frame_list/frame_rows.h"
#include "app/views/frame_list/mark_set.h"
#include "app/views/report/text_report_job.h"
#include "engine/capture/filter/frame_filter.h"

namespace tamsor {

class CFrameListModel;
struct PrintSection;

struct RowSelection {
    bool clearMarks = false;
    bool show = false;       // scrolls to the row and has its frame displayed
    bool queryOnly = false;  // only finds the entry
    bool mark = false;
    bool unmark = false;  // yields to `mark`
    // With `groups`, the first packet of the row's group is marked; with this, the others too.
    bool highlightGroup = false;
    const FrameGroupList* groups = nullptr;
};

class CFrameView : public CReportListView {
    Q_OBJECT

public:
    explicit CFrameView(QWidget* parent = nullptr);
    ~CFrameView() override;

    // The row appears with the next UpdateItemCount, which ends a batch of that many frames.
    EntryHandle AddFrame(FrameNumber frameNumber, const CDecodeNode& item, const RowTimes& times);
    void UpdateItemCount(int frameCount);

    // These give an empty handle or kNoRow for what the list does not hold.
    EntryHandle GetEntry(int row) const;
    EntryHandle FindEntry(EntryNumber number) const;
    EntryHandle GetLastClickedEntry() const { return FindEntry(lastClicked_); }
    int FindEntryRow(EntryNumber number) const;
    int FindFrameRow(FrameItemKey key) const;
    int GetSelectedRow() const;

    std::string GetRowText(const CFrameListEntry& entry, FrameColumn column) const;
    const CFrameRowFormatter& GetFormatter() const;
    // The frame of the delta base row, or else the oldest stored frame.
    LayerHandle GetDeltaBaseFrame() const;
    double GetBaseTime() const { return GetFormatter().baseTime; }

    EntryHandle SelectRow(int row, const RowSelection& how);
    EntryHandle SelectFrame(FrameItemKey key, const RowSelection& how);
    EntryHandle SelectFrameByEntryNumber(EntryNumber number, const RowSelection& how);
    // Up and Down show the neighbouring row, or the next row of a mark set. False when not handled.
    bool HandleKey(int key, std::optional<MarkSet> markSet = std::nullopt);

    const CMarkSets& GetMarks() const;
    // The commands work on the rows of MarkSet::Marked and the selected row.
    bool HasMarkedFrames() const;
    // Snapshots in order of capture time, which stay valid whatever happens to the list.
    std::vector<EntryHandle> GetMarkedFrames() const;
    std::vector<EntryHandle> GetAllEntries() const;
    std::vector<FrameNumber> GetMarkedFrameNumbers() const;
    SavedMarkList SaveMarks() const;
    void RestoreMarks(const SavedMarkList& marks);
    // Marks the rows of these items, or unmarks them and takes their colours; the selected row stays.
    void SetFramesMarked(std::span<const FrameItemKey> keys, bool marked);

    const CFrameFilter& GetFindFilter() const { return findFilter_; }
    // The two outcomes of the find dialog. Both keep the filter for FindAgain.
    bool FindNext(const CFrameFilter& filter, bool backwards);
    bool MarkAll(const CFrameFilter& filter);
    // Wraps around, so the start row is examined last.
    int FindNextMatch(int startRow, bool backwards, const CFrameFilter& filter) const;

    // Writes a text report of the entries, in their order, and opens it in the report viewer. The
    // column mask has bit k for column k of the list.
    void DisplayListEntriesAsText(const std::vector<EntryHandle>& entries, bool header,
                                  std::uint32_t columnMask, bool hex, bool text, bool decode);
    // The same for items named by frame and item; those without a row are left out.
    void DisplayFramesAsText(const std::vector<FrameItemKey>& items, bool header, std::uint32_t columnMask,
                             bool hex, bool text, bool decode);
    // Stops every report still being written and waits for it.
    void StopReports();

    QString BuildCopyText() const override;
    // The "Frame Summary" of all rows or of the marked ones. Returns the number of pages.
    int PrintSummary(const PrintSection& section, bool allRows) const;

    // The document's own commands, which head the context menu.
    void SetCaptureCommands(QAction* start, QAction* stop) { captureCommands_ = {start, stop, nullptr}; }
    void SetDocumentTitle(const QString& title) { documentTitle_ = title; }
    // While frames are captured, loaded or decoded again, the list is neither sorted nor saved.
    void SetDocumentBusy(bool busy);

public slots:
    // Starts a new, empty list.
    void OnInitialUpdate();
    // Reads the rows in sight from the frame store again.
    void Invalidate();
    void LoadAdapterNames(AdapterNames names);
    void SetTimeFormat(TimeFormat format);
    void SetDeltaTimeBase(FrameItemKey key);
    void PublishBaseTime();
    void SortByColumn(FrameColumn column);
    // Spares the delta base row, which ResetMarks does not.
    void ClearMarks();
    void ResetMarks();
    void ResetCallWindowSelections();
    void FindFrames() { emit FindDialogRequested(); }
    // Asks what to include, then reports the marked frames.
    void OnDisplayMarkedPacketsAsText();
    // The text of one message of a ladder or call window.
    void ShowMessageText(FrameItemKey key);
    bool FindAgain(bool backwards);

signals:
    // Rows, selection or marks have changed.
    void StateChanged();
    void BaseTimeChanged(double seconds);
    void DisplayFrameRequested(FrameNumber frameNumber, std::uint16_t itemIndex);
    void AssociatedCallRequested(FrameNumber frameNumber, std::uint16_t itemIndex);
    void CallWindowSelectionsResetRequested();
    // The format is one setting for all windows, so the list changes only when it is told to.
    void TimeFormatRequested(TimeFormat format);
    void FindDialogRequested();
    void SaveMarkedPacketsRequested(const std::vector<FrameNumber>& frames);
    void SaveMarkedPacketsAsRtpRequested(const std::vector<FrameNumber>& frames);
    // The transport is LayerTypeId::Udp or LayerTypeId::Tcp.
    void DecodePacketAsRequested(std::uint16_t sourcePort, std::uint16_t destinationPort,
                                 LayerTypeId transport);

protected:
    QList<QAction*> GetContextMenuCommands() override;
    void UpdateCommands() override;
    QString GetToolTip(const QModelIndex& cell, const QPoint& point) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // The list has one selected row, which neither dragging nor typing moves.
    void mouseMoveEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent*) override {}
    void keyboardSearch(const QString&) override {}

private:
    struct Commands {
        QAction* displayAsText;
        QAction* saveMarked;
        QAction* saveMarkedAsRtp;
        QAction* decodeAs;
        QAction* saveAsCsv;
        QAction* associatedCall;
        QAction* autoScroll;
        QAction* unmarkAll;
        QAction* setDeltaBase;
        QMenu* markAsColor;
        QMenu* changeMarkedToColor;
        QMenu* timeFormat;
    };

    const CFrameRows& Rows() const;
    CMarkSets& Marks();
    EntryNumber EntryNumberOf(int row) const;
    void PlaceSelection(int row);
    void OnMarksChanged();
    FrameNumber GetDeltaBaseFrameNumber() const;
    void SetDeltaBaseRow(int row);

    int FindMarkedRow(MarkSet set, int after, int direction) const;
    void ToggleMarkedRange(int clickedRow);
    void MarkGroup(FrameItemKey packet, const FrameGroupList& groups, bool allPackets);
    void MarkAsColor(MarkSet color);
    void ChangeMarkedToColor(MarkSet color);
    std::vector<int> GetMarkedRows() const;

    void CreateCommands();
    void CreateMenus();
    void OnAssociatedCall();
    void OnDecodePacketAs();
    void OnSaveAsCsv();
    bool ShowMatch(int row);

    CFrameListModel* model_;
    EntryNumber lastClicked_ = kNoEntry;
    EntryNumber shiftAnchor_ = kNoEntry;
    FrameNumber publishedBaseFrame_ = kNoFrame;
    CFrameFilter findFilter_;
    QString documentTitle_;
    bool documentBusy_ = false;
    QList<QAction*> captureCommands_;
    Commands commands_{};
    // Reports being written; each is joined before the list goes.
    std::vector<std::unique_ptr<CTextReportJob>> reports_;
};

}  // namespace tamsor
