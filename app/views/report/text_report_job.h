// One text report in the making: the writer runs on a worker thread of its own while a progress
// window on the interface thread shows how far it got; when it ends the report opens in the viewer.
// Made, cancelled and destroyed on the interface thread; destroying it stops and joins the worker.
#pragma once

#include <QObject>
#include <QPointer>
#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/views/report/text_report.h"

namespace tamsor {

class CProgressWnd;

// Starts the report viewer beside this program on the report, which it deletes when done with it.
// False, after saying so, when the viewer cannot be started.
bool OpenInReportViewer(const std::filesystem::path& report, QWidget* owner);

class CTextReportJob : public QObject {
    Q_OBJECT

public:
    // Nothing is written for no entries.
    CTextReportJob(std::vector<TextReportEntry> entries, TextReportOptions options, QWidget* owner,
                   bool openViewer = true);
    ~CTextReportJob() override;

    // False, after saying why, when no report file could be made.
    bool Start();
    void Cancel() { cancelled_ = true; }
    bool IsFinished() const { return finished_; }
    const std::filesystem::path& GetPath() const { return path_; }

signals:
    void Finished();

private slots:
    void OnProgress(quint64 bytes, qulonglong done, qulonglong total, const QString& nextFrame);
    void OnFinished(bool written, const QString& error);

private:
    CTextReportWriter writer_;
    QPointer<QWidget> owner_;
    bool openViewer_;
    std::filesystem::path path_;
    std::unique_ptr<CProgressWnd> progress_;
    std::atomic<bool> cancelled_{false};
    bool finished_ = false;
    std::jthread worker_;
};

}  // namespace tamsor
