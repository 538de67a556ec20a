// The one document: its name, what it is busy with, and its filters. The frames themselves live in the
// frame database, which the document starts, stops, clears and has decoded again. It knows no window and
// tells the views through signals. Interface thread only.
#pragma once

#include <QObject>
#include <functional>

#include "app/commands/activity.h"
#include "app/document/filter_recent_list.h"
#include "app/document/filter_sets.h"

namespace tamsor {

class CTamsorUxDoc : public QObject {
    Q_OBJECT

public:
    static constexpr char kExtension[] = "tsq";
    static constexpr char kFileType[] = "Tamsorix Files (*.tsq)|*.tsq|";

    // The display filter is read from the file, if one is named.
    explicit CTamsorUxDoc(const QString& displayFilterFile = {});
    ~CTamsorUxDoc() override;

    const QString& GetTitle() const { return title_; }
    const QString& GetPathName() const { return pathName_; }
    void SetName(const QString& title, const QString& pathName);
    bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified) { modified_ = modified; }

    Activity GetActivity() const { return activity_; }
    bool IsBusy() const { return activity_ != Activity::Idle; }
    // Whether a request from outside the main window (another process, a drop) may start something now.
    bool IsReadyForRequest() const;
    const QString& GetStatusText() const { return statusText_; }
    void SetStatus(Activity activity, const QString& text);
    void SetDone();

    // Neither asks about unsaved frames.
    void OnNewDocument();
    void Clear();
    void ClearViews();

    // Both answer whether the document is busy, or no longer busy, afterwards.
    bool OnStartCapture();
    bool OnStopCapture();
    // Decodes every stored frame again. Does nothing while busy.
    void RefreshFrames(bool restoreMarks = true);

    // Runs an operation of the database that keeps the windows alive while it works. The refresh pump
    // declares it done when its last frame has reached the views.
    void RunFileOperation(Activity activity, const QString& status, const std::function<void()>& operation);
    // True while the caller runs from the event loop inside such an operation, and so must not pull the
    // database from under it.
    bool IsInsideFileOperation() const { return insideFileOperation_; }
    // Stops the capture or the load, and goes on as soon as the database is at rest.
    void StopThen(std::function<void()> next);

    const CaptureFilterSet& GetCaptureFilters() const { return captureFilters_; }
    const DisplayFilterSet& GetDisplayFilter() const { return displayFilter_; }
    void SetCaptureFilters(CaptureFilterSet set);
    // Gives the database the capture filter and the trigger.
    void ApplyCaptureFilters() const;
    void SetDisplayFilter(DisplayFilterSet set);
    // Written back when the document goes.
    CFilterRecentList& GetRecentCaptureFilters() { return recentCaptureFilters_; }
    CFilterRecentList& GetRecentDisplayFilters() { return recentDisplayFilters_; }

signals:
    void TitleChanged();
    void StatusChanged();
    void FiltersChanged();
    // The views drop everything that they took from the frames, and read the store from its start again.
    void ViewsCleared();
    // Comes before the views are cleared for a re-decode; Done follows when its rows are back.
    void AboutToRefresh(bool restoreMarks);
    void Done();

private:
    void DeleteContents();

    QString title_;
    QString pathName_;
    bool modified_ = false;
    Activity activity_ = Activity::Idle;
    QString statusText_;
    bool insideFileOperation_ = false;
    std::function<void()> afterFileOperation_;
    CaptureFilterSet captureFilters_;
    DisplayFilterSet displayFilter_;
    CFilterRecentList recentCaptureFilters_{"FilterMRU"};
    CFilterRecentList recentDisplayFilters_{"DFilterMRU"};
};

}  // namespace tamsor
