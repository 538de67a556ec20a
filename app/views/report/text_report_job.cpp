/*
 * Makes one report file and runs its writer on a worker thread. Queued calls carry progress and
 * the result to the interface thread, and an atomic flag carries the wish to cancel the other way.
 * Start creates the file and the progress window before the thread, so path_ is fixed while the
 * worker reads it. OnFinished joins the worker, closes the window, and then removes a failed file
 * or passes a written one to the viewer. If the job is destroyed first, the destructor does the
 * joining and removes the file.
 */
#include "app/views/report/text_report_job.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <chrono>

#include "app/widgets/message_box.h"
#include "app/widgets/progress_wnd.h"

namespace tamsor {
namespace {

constexpr char kViewerProgram[] = "TsqViewer";
// Progress is shown at most this often, so a long report is not slowed by its own window.
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

// The shifts split the size into units of 1024: 3500000 gives 3 MB, 345 KB, 992 bytes. The value
// done counts finished frames, so the frame being worked on is done + 1.
QString ProgressText(quint64 bytes, qulonglong done, qulonglong total, const QString& frame) {
    return QString("%1 MB, %2 KB, %3 bytes\n\nProcessing Frame %4 (%5 of %6)")
        .arg(bytes >> 20)
        .arg((bytes >> 10) & 0x3FF)
        .arg(bytes & 0x3FF)
        .arg(frame)
        .arg(done + 1)
        .arg(total);
}

}  // namespace

bool OpenInReportViewer(const std::filesystem::path& report, QWidget* owner) {
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(kViewerProgram);
    // An argument list: the path reaches the viewer as one word, whatever it holds.
    if (!QFileInfo(program).isExecutable() ||
        !QProcess::startDetached(program, {"/temp", QString::fromStdString(report.string())})) {
        ShowError(owner, QString("The report viewer could not be started:\n%1").arg(program));
        return false;
    }
    return true;
}

CTextReportJob::CTextReportJob(std::vector<TextReportEntry> entries, TextReportOptions options,
                               QWidget* owner, bool openViewer)
    : writer_(std::move(entries), options), owner_(owner), openViewer_(openViewer) {}

CTextReportJob::~CTextReportJob() {
    cancelled_ = true;
    // The join has to come before the file is removed and the members go, because the worker still
    // uses writer_ and path_. Calls it had already queued are dropped by Qt along with the object.
    if (worker_.joinable()) {
        worker_.join();
    }
    // A report stopped before it reached the viewer belongs to no one, so it goes with the job.
    if (!finished_ && !path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
}

bool CTextReportJob::Start() {
    const auto path = CreateReportFile(std::filesystem::path(QDir::tempPath().toStdString()));
    if (!path) {
        ShowError(owner_, "The report file could not be created in the temporary folder.");
        // No worker runs and Finished is not emitted, so IsFinished must say that nothing is
        // pending.
        finished_ = true;
        return false;
    }
    path_ = *path;
    progress_ = std::make_unique<CProgressWnd>(owner_, "Creating Text...", false, " Cancel ", Qt::NonModal);
    connect(progress_.get(), &QDialog::rejected, this, &CTextReportJob::Cancel);
    progress_->Show();
    worker_ = std::jthread([this] {
        auto last = std::chrono::steady_clock::time_point();
        const auto progress = [&](std::uint64_t bytes, std::size_t done, std::size_t total,
                                  const std::string& next) {
            const auto now = std::chrono::steady_clock::now();
            // A call with done equal to total is not shown, as done + 1 would pass the total.
            if (done < total && now - last >= kProgressInterval) {
                last = now;
                QMetaObject::invokeMethod(this, "OnProgress", Qt::QueuedConnection, Q_ARG(quint64, bytes),
                                          Q_ARG(qulonglong, done), Q_ARG(qulonglong, total),
                                          Q_ARG(QString, QString::fromStdString(next)));
            }
            return !cancelled_.load();
        };
        std::string error;
        const bool written = writer_.Write(path_, progress, &error);
        QMetaObject::invokeMethod(this, "OnFinished", Qt::QueuedConnection, Q_ARG(bool, written),
                                  Q_ARG(QString, QString::fromStdString(error)));
    });
    return true;
}

void CTextReportJob::OnProgress(quint64 bytes, qulonglong done, qulonglong total, const QString& nextFrame) {
    if (progress_) {
        progress_->SetRange(0, static_cast<std::int64_t>(total));
        progress_->SetPos(static_cast<std::int64_t>(done));
        progress_->SetText(ProgressText(bytes, done, total, nextFrame).toStdString());
    }
}

void CTextReportJob::OnFinished(bool written, const QString& error) {
    // The worker's last act is to queue this call, so the join is short.
    if (worker_.joinable()) {
        worker_.join();
    }
    progress_.reset();
    // From here on the destructor leaves the file alone, since the viewer may be reading it.
    finished_ = true;
    if (!written) {
        ShowError(owner_, error);
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    } else if (openViewer_) {
        OpenInReportViewer(path_, owner_);
    }
    emit Finished();
}

}  // namespace tamsor
