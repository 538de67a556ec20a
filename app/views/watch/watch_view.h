// The pane "Watch": chosen protocol fields with their values in the shown frame. A value that differs
// from the one before is coloured. Interface thread.
#pragma once

#include "app/views/common/frame_item.h"
#include "app/views/common/report_list_view.h"
#include "app/views/watch/watch_field.h"

class QStandardItemModel;

namespace tamsor {

class CWatchView : public CReportListView {
    Q_OBJECT

public:
    explicit CWatchView(QWidget* parent = nullptr);

    // The rows are appended, and filled from the frame shown last.
    void AddWatches(const std::vector<WatchField>& fields);
    // Rebuilt on every call, since the protocols on offer can change.
    QMenu* GetAddWatchMenu();

public slots:
    // Empties the values; the watches stay.
    void OnInitialUpdate();
    void ShowFrame(FrameNumber frameNumber, std::uint16_t itemIndex);
    void RemoveSelectedWatches();

protected:
    QList<QAction*> GetContextMenuCommands() override;
    void UpdateCommands() override;

private:
    void SetValue(int row, const QString& value, bool changed);

    QStandardItemModel* model_;
    std::vector<WatchField> watches_;  // by row
    FrameItemKey shown_;
    QMenu* addWatchMenu_;
    QAction* removeSelected_;
    QAction* selectAll_;
};

}  // namespace tamsor
