// Capture-only mode as the application sees it: the settings record that the command line fills, the
// window, the switch of the frame database's chain, and the adapters to capture on. Interface thread.
#pragma once

#include <QObject>
#include <memory>

#include "app/application/command_line_info.h"
#include "app/application/single_instance.h"
#include "engine/capture/writer/offline_capture_settings.h"

class QWidget;

namespace tamsor {

class CCaptureOnlyDlg;

class CTdmBoards;

// Opens a source for each chosen adapter and TDM board, closing the sources open before. The dialog is
// shown when asked, or when nothing was chosen yet; either way the saved choice is what opens. False
// when nothing is chosen or nothing opened.
bool OpenChosenAdapters(QWidget* parent, bool showDialog, const CTdmBoards* boards = nullptr);
// The same without any window: only the remembered choice, and nothing when there is none.
bool OpenRememberedAdapters(const CTdmBoards* boards = nullptr);

class CCaptureOnlyMode : public QObject {
    Q_OBJECT

public:
    // Started offline, the window is the program's only one.
    CCaptureOnlyMode(const CaptureOnlyOptions& options, std::uint32_t batchSize, QObject* parent = nullptr);
    ~CCaptureOnlyMode() override;

    COfflineCaptureSettings& Settings() { return settings_; }
    CCaptureOnlyDlg& Window() { return *window_; }
    bool IsActive() const { return active_; }

public slots:
    // Switches the frame database to writing files and shows the window, unless it is to start minimised.
    void Enter(bool atStartUp = false);
    // Start, stop or end a run as asked by another start of the program.
    void OnRemoteButton(tamsor::PushButton button);
    // The writer has met a stop condition.
    void OnWriterStopRequest();

signals:
    // Started offline: the program ends.
    void ExitRequested();
    // Back to normal mode; the first file of the run, if there is one, is to be opened.
    void ModeLeft(const QString& firstFile);

private:
    void ApplyOptions(const CaptureOnlyOptions& options);
    void OnLeft(const QString& firstFile);

    COfflineCaptureSettings settings_;
    const bool startMinimized_;
    std::unique_ptr<CCaptureOnlyDlg> window_;
    bool active_ = false;
};

}  // namespace tamsor
