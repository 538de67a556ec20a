// The "Call List" tab: a row for every decoded item that starts a call, the newest at the bottom. Selecting
// a row marks the frames of its call; a double click opens its window. Interface thread.
#pragma once

#include <QAbstractTableModel>
#include <memory>

#include "app/views/common/report_list_view.h"
#include "app/views/common/row_ring.h"
#include "app/views/frame_list/frame_list_entry.h"
#include "app/widgets/help_topics.h"
#include "controls/common/sliced_release.h"

namespace tamsor {

class CFrameView;
struct PrintSection;

inline constexpr char kCallNotAvailable[] = "*** Call Not Available ***";

// One row: the row of the frame list that started the call, and the texts of its record once made.
// Only rows that were shown have texts, so they are kept apart from the rows.
struct CCallListItem {
    EntryHandle entry;
    struct Texts {
        std::string callId;
        std::string to;
        std::string from;
        std::string time;
    };
    mutable std::unique_ptr<const Texts> texts;
};

class CCallListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { CallNumber, CallId, CallingTo, CallingFrom, Time, kColumnCount };

    explicit CCallListModel(QObject* parent = nullptr);

    // Starts anew, keeping at most this many rows.
    void Reset(std::size_t capacity);
    // The row appears with the next UpdateItemCount.
    void AddCall(const EntryHandle& entry);
    void UpdateItemCount();

    std::size_t GetCount() const { return rows_.GetCount(); }
    const CCallListItem* GetItem(int row) const;
    std::string GetRowText(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const CCallListItem::Texts* GetTexts(const CCallListItem& item) const;

    CRowRing<CCallListItem> rows_;
    int published_ = 0;
    // The rows of a reset are freed while the window goes on.
    CSlicedRelease release_;
};

class CCallListView : public CReportListView {
    Q_OBJECT

public:
    static constexpr int kHelpTopic = help::CallList;

    explicit CCallListView(QWidget* parent = nullptr);

    CCallListModel& Model() const { return *model_; }
    void SetFrameList(CFrameView* frameList) { frameList_ = frameList; }
    void SetDocumentTitle(const QString& title) { documentTitle_ = title; }
    void SetDocumentBusy(bool busy) { documentBusy_ = busy; }

    // Marks the frames of the call of that row in the frame list.
    void SelectCall(int row);
    int PrintSummary(const PrintSection& section) const;
    void SaveAsCsv();

public slots:
    void OnInitialUpdate();
    void AddCall(const tamsor::EntryHandle& entry, const tamsor::LayerHandle& layer,
                 const tamsor::CDecodeNode& node);
    void UpdateItemCount();

signals:
    void AssociatedCallRequested(tamsor::FrameNumber frameNumber, std::uint16_t itemIndex);

protected:
    QList<QAction*> GetContextMenuCommands() override;
    void UpdateCommands() override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void OnAssociatedCall();

    CCallListModel* model_;
    CFrameView* frameList_ = nullptr;
    QString documentTitle_;
    bool documentBusy_ = false;
    QAction* saveAsCsv_ = nullptr;
    QAction* associatedCall_ = nullptr;
    QAction* autoScroll_ = nullptr;
};

}  // namespace tamsor
