// The window of capture-only mode: the settings sheet, the live counters of the run, the disk space
// the series may take, and Start and Stop. Started with the option offline it is the program's only
// window and lives in the notification area when minimised. Interface thread.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "app/capture/disk_space_rule.h"
#include "app/widgets/help_topics.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QSystemTrayIcon;
class QTimer;
class QTreeWidget;

namespace tamsor {

class COfflineProperties;

class CCaptureOnlyDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kHelpContext = help::CaptureOnly;
    static constexpr int kMetricsInterval = 1000;

    using FreeSpaceProbe = std::function<std::uint64_t(const std::filesystem::path& folder)>;

    // The settings outlive the window. The probe measures the capture folder's file system.
    CCaptureOnlyDlg(COfflineCaptureSettings& settings, bool startedOffline, QWidget* parent = nullptr,
                    FreeSpaceProbe probe = {});
    ~CCaptureOnlyDlg() override;

    COfflineProperties& Sheet() { return *sheet_; }
    // Asked before every start; a guard that answers false has told the user why.
    void SetStartGuard(std::function<bool()> guard) { startGuard_ = std::move(guard); }
    bool IsCapturing() const { return capturing_; }
    QString Title() const { return title_; }
    // Started offline on a desktop with a notification area.
    bool HasTrayIcon() const { return tray_ != nullptr; }

public slots:
    // Entering the mode: ready for a run.
    void Activate();
    // Leaving it: stops a run, then ends the program or hands back to the normal window.
    void Deactivate();
    void OnStart();
    void OnStop();
    void OnApply();

signals:
    // Started offline: the program is to end.
    void ExitRequested();
    // Back to the normal window, which opens the first file of the run when there is one.
    void ModeLeft(const QString& firstFile);
    void AboutRequested();
    void SupportRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    QWidget* BuildDiskSpaceGroup();
    QWidget* BuildButtons();
    void BuildMetrics();
    void SetUpTray();
    void InitDiskSpace();
    void OnUnitChosen(int unit);
    void ShowAvailable();
    void RecomputeFloor();
    void EnableRunControls(bool capturing);
    void UpdateMetrics();
    void OnHelp();
    std::uint64_t ReadFreeBytes() const;

    COfflineCaptureSettings& settings_;
    const bool startedOffline_;
    FreeSpaceProbe probe_;
    std::function<bool()> startGuard_;
    COfflineProperties* sheet_ = nullptr;
    QTreeWidget* metrics_ = nullptr;
    QLineEdit* maximum_ = nullptr;
    QLineEdit* available_ = nullptr;
    QPushButton* apply_ = nullptr;
    QButtonGroup* units_ = nullptr;
    std::vector<QWidget*> diskControls_;
    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* exit_ = nullptr;
    QTimer* timer_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    QString title_;
    QString hiddenTitle_;
    std::optional<SpaceUnit> unit_;
    std::uint64_t freeBytes_ = 0;
    bool capturing_ = false;
    // Whether a series was started since the window was activated; until then no count of it is shown.
    bool startedSinceActivation_ = false;
    bool deactivating_ = false;
};

}  // namespace tamsor
