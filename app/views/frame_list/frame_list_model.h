// The frame list as a table. It holds no text but that of the rows that were in sight lately, each of
// which cost one fetch from the frame store. Interface thread.
#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <unordered_map>

#include "app/views/common/item_state.h"
#include "app/views/frame_list/frame_row_formatter.h"
#include "app/views/frame_list/frame_rows.h"
#include "app/views/frame_list/mark_set.h"
#include "engine/base/background_release.h"

namespace tamsor {

class CFrameListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit CFrameListModel(QObject* parent = nullptr);

    const CFrameRows& GetRows() const { return rows_; }
    const CFrameRowFormatter& GetFormatter() const { return formatter_; }
    CMarkSets& GetMarks() { return marks_; }
    const CMarkSets& GetMarks() const { return marks_; }
    ItemState GetItemState(int row) const;

    // Starts an empty list without marks.
    void Reset(std::uint32_t rowLimit);
    const CFrameListEntry& AddEntry(FrameItemKey key, const RowTimes& times) { return rows_.Add(key, times); }
    void PublishRows();
    void SortAscending(FrameColumn column);
    void ReverseRows();

    void SetTimeFormat(TimeFormat format);
    void SetBaseTime(double seconds);
    void SetAdapterNames(AdapterNames names);
    // For when something that the texts are made from has changed.
    void ForgetTexts();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // Any row may read differently now. Unlike dataChanged, it costs nothing for rows out of sight.
    void RowsChanged();

private:
    struct ShownRow {
        QStringList texts;
        ItemState state = ItemState::Normal;
        bool firedTrigger = false;
    };

    const ShownRow& GetShownRow(const CFrameListEntry& entry) const;
    QVariant GetColor(const CFrameListEntry& entry, int role) const;

    CFrameRows rows_;
    CMarkSets marks_;
    CFrameRowFormatter formatter_;
    QIcon blankIcon_;
    mutable std::unordered_map<EntryNumber, ShownRow> shownRows_;
    // A million rows take tens of milliseconds to free.
    CBackgroundRelease oldRows_;
};

}  // namespace tamsor
