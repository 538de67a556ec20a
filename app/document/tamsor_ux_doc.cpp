#include "app/document/tamsor_ux_doc.h"

#include <QApplication>
#include <QFile>
#include <QScopeGuard>
#include <utility>

#include "app/settings/store/tsq_preference_manager.h"
#include "app/widgets/message_box.h"
#include "engine/capture/frame_database.h"

namespace tamsor {
namespace {

constexpr char kUntitled[] = "Capture";

}  // namespace

CTamsorUxDoc::CTamsorUxDoc(const QString& displayFilterFile) : title_(kUntitled) {
    thePreferences().memoryLimit.Apply();
    if (displayFilterFile.isEmpty()) {
        return;
    }
    if (!QFile(displayFilterFile).open(QIODevice::ReadOnly)) {
        ShowWarning(nullptr, "Unable to open filter file: " + displayFilterFile);
    } else if (auto set = LoadDisplayFilterFile(displayFilterFile)) {
        recentDisplayFilters_.Add(set->path);
        displayFilter_ = std::move(*set);
    }
}

CTamsorUxDoc::~CTamsorUxDoc() {
    recentCaptureFilters_.Write();
    recentDisplayFilters_.Write();
    CFrameDatabase::Instance().StopCapture();
    CFrameDatabase::Instance().Clear();
    // The frames must be gone before the program's other static objects go.
    CFrameDatabase::Instance().WaitUntilReleased();
}

void CTamsorUxDoc::SetName(const QString& title, const QString& pathName) {
    title_ = title;
    pathName_ = pathName;
    emit TitleChanged();
}

bool CTamsorUxDoc::IsReadyForRequest() const {
    // A modal window may be the progress of a save, or a dialog that is about to change the store.
    return !IsBusy() && !QApplication::activeModalWidget();
}

void CTamsorUxDoc::SetStatus(Activity activity, const QString& text) {
    activity_ = activity;
    statusText_ = text;
    emit StatusChanged();
}

void CTamsorUxDoc::SetDone() {
    SetStatus(Activity::Idle, "Done");
    emit Done();
}

void CTamsorUxDoc::OnNewDocument() {
    SetStatus(Activity::Idle, {});
    DeleteContents();
    modified_ = false;
    SetName(kUntitled, {});
}

void CTamsorUxDoc::Clear() {
    OnNewDocument();
    SetName(kUntitled, kUntitled);
}

void CTamsorUxDoc::DeleteContents() {
    CFrameDatabase::Instance().Clear();
    ClearViews();
}

void CTamsorUxDoc::ClearViews() {
    thePreferences().namingMap.ClearCaches();
    emit ViewsCleared();
}

bool CTamsorUxDoc::OnStartCapture() {
    // Without an open adapter or board there is nothing to capture from.
    if (!IsBusy() && !CFrameDatabase::Instance().GetSources().empty()) {
        modified_ = true;
        ApplyCaptureFilters();
        // First, because a source that fails to start opens a message box.
        SetStatus(Activity::Capturing, "Capturing...");
        CFrameDatabase::Instance().StartCapture();
    }
    return IsBusy();
}

bool CTamsorUxDoc::OnStopCapture() {
    if (activity_ != Activity::Reprocessing) {
        CFrameDatabase::Instance().StopCapture();
        if (!insideFileOperation_) {
            SetDone();
        }
    }
    return !IsBusy();
}

void CTamsorUxDoc::StopThen(std::function<void()> next) {
    OnStopCapture();
    if (insideFileOperation_) {
        afterFileOperation_ = [this, next = std::move(next)] { StopThen(next); };
    } else {
        next();
    }
}

void CTamsorUxDoc::RefreshFrames(bool restoreMarks) {
    if (IsBusy()) {
        return;
    }
    emit AboutToRefresh(restoreMarks);
    ClearViews();
    RunFileOperation(Activity::Reprocessing, "Refreshing Frames...",
                     [] { CFrameDatabase::Instance().Reprocess(); });
}

void CTamsorUxDoc::RunFileOperation(Activity activity, const QString& status,
                                    const std::function<void()>& operation) {
    SetStatus(activity, status);
    insideFileOperation_ = true;
    const auto leave = qScopeGuard([this] {
        insideFileOperation_ = false;
        if (afterFileOperation_) {
            QMetaObject::invokeMethod(this, std::exchange(afterFileOperation_, {}), Qt::QueuedConnection);
        }
    });
    operation();
}

void CTamsorUxDoc::SetCaptureFilters(CaptureFilterSet set) {
    captureFilters_ = std::move(set);
    emit FiltersChanged();
}

void CTamsorUxDoc::ApplyCaptureFilters() const {
    CFrameDatabase::Instance().SetCaptureFilter(captureFilters_.filter, true);
    CFrameDatabase::Instance().SetTrigger(captureFilters_.trigger);
}

void CTamsorUxDoc::SetDisplayFilter(DisplayFilterSet set) {
    displayFilter_ = std::move(set);
    emit FiltersChanged();
}

}  // namespace tamsor
