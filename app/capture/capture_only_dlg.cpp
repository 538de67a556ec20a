#include "app/capture/capture_only_dlg.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStorageInfo>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <ctime>

#include "aboutbox/about_library.h"
#include "app/capture/offline_properties.h"
#include "app/widgets/help.h"
#include "app/widgets/icons.h"
#include "app/widgets/message_box.h"
#include "engine/base/traffic_statistics.h"
#include "engine/capture/frame_database.h"

namespace tamsor {
namespace {

constexpr char kProductName[] = "Tamsor";
constexpr char kHiddenPrefix[] = "Hidden - ";

enum MetricRow {
    Throughput,
    QueueBackup,
    Frames,
    Files,
    FramesInFile,
    BytesInFile,
    SinceCapture,
    SinceFile,
    FramesLost
};

constexpr const char* kMetricNames[] = {
    nullptr,
    nullptr,
    "Number of Frames",
    "Number of Files",
    "Number of Frames in File",
    "Number of Bytes in File",
    "Time Since Start of Capture",
    "Time Since Start of File",
    "Number of Frames Lost",
};

constexpr struct {
    SpaceUnit unit;
    const char* label;
    const char* name;
} kUnits[] = {
    {SpaceUnit::GB, "GB", "unitGB"},
    {SpaceUnit::MB, "MB", "unitMB"},
    {SpaceUnit::Bytes, "Bytes", "unitBytes"},
};

QString MinutesAndSeconds(std::int64_t since) {
    const std::int64_t seconds = std::max<std::int64_t>(std::time(nullptr) - since, 0);
    return QString::asprintf("%lld:%.2lld", static_cast<long long>(seconds / 60),
                             static_cast<long long>(seconds % 60));
}

std::uint64_t MeasureFolder(const std::filesystem::path& folder) {
    // A folder not made yet is measured on the nearest one that exists.
    std::filesystem::path probe = folder;
    std::error_code error;
    while (!probe.empty() && !std::filesystem::exists(probe, error) && probe != probe.parent_path()) {
        probe = probe.parent_path();
    }
    const QStorageInfo storage(QString::fromStdString(probe.empty() ? "/" : probe.string()));
    return storage.isValid() ? static_cast<std::uint64_t>(std::max<qint64>(storage.bytesAvailable(), 0)) : 0;
}

}  // namespace

CCaptureOnlyDlg::CCaptureOnlyDlg(COfflineCaptureSettings& settings, bool startedOffline, QWidget* parent,
                                 FreeSpaceProbe probe)
    : QDialog(parent),
      settings_(settings),
      startedOffline_(startedOffline),
      probe_(probe ? std::move(probe) : FreeSpaceProbe(MeasureFolder)) {
    setObjectName("captureOnly");
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    title_ = QString(kProductName) + " - Capture Only";
    hiddenTitle_ = kHiddenPrefix + title_;
    setWindowTitle(hiddenTitle_);
    setWindowIcon(LoadIcon("capture-only"));

    sheet_ = new COfflineProperties(settings_, this);
    metrics_ = new QTreeWidget(this);
    metrics_->setObjectName("metrics");
    BuildMetrics();

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(sheet_, 3);
    top->addWidget(metrics_, 2);
    layout->addLayout(top);
    layout->addWidget(BuildDiskSpaceGroup());
    layout->addWidget(BuildButtons());
    if (!startedOffline_) {
        exit_->setText("Done");
    }

    timer_ = new QTimer(this);
    timer_->setInterval(kMetricsInterval);
    connect(timer_, &QTimer::timeout, this, &CCaptureOnlyDlg::UpdateMetrics);
    InitDiskSpace();
    SetUpTray();
    resize(820, 520);
}

CCaptureOnlyDlg::~CCaptureOnlyDlg() = default;

void CCaptureOnlyDlg::BuildMetrics() {
    metrics_->setHeaderLabels({"Metric", "Value"});
    metrics_->setRootIsDecorated(false);
    metrics_->setSelectionBehavior(QAbstractItemView::SelectRows);
    metrics_->setAlternatingRowColors(true);
    const QString names[] = {
        QString::fromUtf8(CTrafficStatistics::GetName(TrafficCounter::Throughput).data()),
        QString::fromUtf8(CTrafficStatistics::GetName(TrafficCounter::QueueBackup).data()),
    };
    for (int row = 0; row < static_cast<int>(std::size(kMetricNames)); ++row) {
        const QString name = kMetricNames[row] ? QString(kMetricNames[row]) : names[row];
        new QTreeWidgetItem(metrics_, {name, row == SinceCapture || row == SinceFile ? "0:00" : "0"});
    }
    metrics_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

QWidget* CCaptureOnlyDlg::BuildDiskSpaceGroup() {
    auto* group = new QGroupBox("Maximum Disk Space to Use", this);
    group->setObjectName("diskSpace");
    auto* grid = new QGridLayout(group);
    maximum_ = new QLineEdit(group);
    maximum_->setObjectName("maximumDiskSpace");
    apply_ = new QPushButton("Apply", group);
    apply_->setObjectName("apply");
    auto* availableLabel = new QLabel("Available", group);
    available_ = new QLineEdit(group);
    available_->setObjectName("available");
    available_->setReadOnly(true);
    grid->addWidget(maximum_, 0, 0);
    grid->addWidget(apply_, 0, 1);
    grid->addWidget(availableLabel, 1, 1);
    grid->addWidget(available_, 1, 0);
    units_ = new QButtonGroup(this);
    auto* unitRow = new QHBoxLayout;
    for (const auto& unit : kUnits) {
        auto* button = new QRadioButton(unit.label, group);
        button->setObjectName(unit.name);
        units_->addButton(button, static_cast<int>(unit.unit));
        unitRow->addWidget(button);
        diskControls_.push_back(button);
    }
    unitRow->addStretch();
    grid->addLayout(unitRow, 0, 2, 2, 1);
    // Apply stays usable during a run.
    diskControls_.insert(diskControls_.end(), {maximum_, availableLabel, available_});
    connect(apply_, &QPushButton::clicked, this, &CCaptureOnlyDlg::OnApply);
    connect(units_, &QButtonGroup::idClicked, this, &CCaptureOnlyDlg::OnUnitChosen);
    return group;
}

QWidget* CCaptureOnlyDlg::BuildButtons() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto add = [&](const char* text, const char* name) {
        auto* button = new QPushButton(text, row);
        button->setObjectName(name);
        button->setAutoDefault(false);
        layout->addWidget(button);
        return button;
    };
    start_ = add("Start", "start");
    stop_ = add("Stop", "stop");
    layout->addStretch();
    QPushButton* about = add("About", "about");
    QPushButton* support = add("Support", "support");
    QPushButton* help = add("Help", "help");
    exit_ = add("Exit", "exit");
    start_->setIcon(LoadIcon("start"));
    stop_->setIcon(LoadIcon("stop"));
    connect(start_, &QPushButton::clicked, this, &CCaptureOnlyDlg::OnStart);
    connect(stop_, &QPushButton::clicked, this, &CCaptureOnlyDlg::OnStop);
    connect(about, &QPushButton::clicked, this, &CCaptureOnlyDlg::AboutRequested);
    connect(support, &QPushButton::clicked, this, &CCaptureOnlyDlg::SupportRequested);
    connect(help, &QPushButton::clicked, this, &CCaptureOnlyDlg::OnHelp);
    connect(exit_, &QPushButton::clicked, this, &CCaptureOnlyDlg::Deactivate);
    stop_->setEnabled(false);
    // As in the main window's Help menu: the support program is not part of every installation.
    support->setEnabled(Obx_IsSupportAppInstalled());
    return row;
}

// A missing notification area leaves the window to minimise as any other.
void CCaptureOnlyDlg::SetUpTray() {
    if (!startedOffline_) {
        return;
    }
    // The menu is built whether or not the desktop has a notification area to show it from.
    auto* menu = new QMenu(this);
    menu->setObjectName("trayMenu");
    QAction* restore = menu->addAction("&Restore");
    QAction* minimize = menu->addAction("Mi&nimize");
    menu->addSeparator();
    QAction* close = menu->addAction("&Close");
    menu->setDefaultAction(close);
    connect(menu, &QMenu::aboutToShow, this, [this, restore, minimize] {
        const bool hidden = isHidden() || isMinimized();
        restore->setEnabled(hidden);
        minimize->setEnabled(!hidden);
    });
    connect(restore, &QAction::triggered, this, [this] {
        showNormal();
        raise();
        activateWindow();
    });
    connect(minimize, &QAction::triggered, this, &CCaptureOnlyDlg::hide);
    connect(close, &QAction::triggered, this, &CCaptureOnlyDlg::close);
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        return;
    }
    tray_ = new QSystemTrayIcon(windowIcon(), this);
    tray_->setToolTip(title_);
    tray_->setContextMenu(menu);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) {
            showNormal();
            raise();
            activateWindow();
        }
    });
}

std::uint64_t CCaptureOnlyDlg::ReadFreeBytes() const {
    return probe_(settings_.folder);
}

void CCaptureOnlyDlg::InitDiskSpace() {
    freeBytes_ = ReadFreeBytes();
    const DiskSpaceDefaults defaults = DefaultDiskSpace(freeBytes_);
    unit_ = defaults.unit;
    units_->button(static_cast<int>(defaults.unit))->setChecked(true);
    available_->setText(QString::fromStdString(FormatAmount(defaults.available, defaults.unit)));
    maximum_->setText(QString::fromStdString(FormatAmount(defaults.maximum, defaults.unit)));
    settings_.minimumFreeBytes = defaults.freeFloor;
}

void CCaptureOnlyDlg::Activate() {
    setWindowTitle(title_);
    sheet_->SetInactive(false);
    if (const QScreen* screen = this->screen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    EnableRunControls(false);
    settings_.Reset();
    capturing_ = false;
    startedSinceActivation_ = false;
    timer_->start();
    if (tray_) {
        tray_->show();
    }
    UpdateMetrics();
}

void CCaptureOnlyDlg::Deactivate() {
    if (std::exchange(deactivating_, true)) {
        return;
    }
    sheet_->SetInactive(true);
    OnStop();
    timer_->stop();
    setWindowTitle(hiddenTitle_);
    if (tray_) {
        tray_->hide();
    }
    hide();
    deactivating_ = false;
    if (startedOffline_) {
        emit ExitRequested();
    } else {
        emit ModeLeft(settings_.framesWritten > 0 ? QString::fromStdString(settings_.OldestFile())
                                                  : QString());
    }
}

void CCaptureOnlyDlg::OnStart() {
    if (capturing_ || !sheet_->ValidateAndStore() || (startGuard_ && !startGuard_())) {
        return;
    }
    // The folder may have moved to another file system since the limit was set; the floor that
    // decides which files go must be that of the disk the files now go to.
    freeBytes_ = ReadFreeBytes();
    ShowAvailable();
    RecomputeFloor();
    settings_.Reset();
    EnableRunControls(true);
    CFrameDatabase& database = CFrameDatabase::Instance();
    database.SetCaptureFilter(settings_.captureFilter, false);
    database.StartCapture();
    capturing_ = true;
    startedSinceActivation_ = true;
    UpdateMetrics();
}

void CCaptureOnlyDlg::OnStop() {
    CFrameDatabase::Instance().StopCapture();
    EnableRunControls(false);
    freeBytes_ = ReadFreeBytes();
    RecomputeFloor();
    capturing_ = false;
    UpdateMetrics();
}

void CCaptureOnlyDlg::EnableRunControls(bool capturing) {
    start_->setEnabled(!capturing);
    stop_->setEnabled(capturing);
    sheet_->EnablePages(!capturing);
    for (QWidget* control : diskControls_) {
        control->setEnabled(!capturing);
    }
}

void CCaptureOnlyDlg::RecomputeFloor() {
    if (!unit_) {
        return;
    }
    const double maximum = UnitToBytes(maximum_->text().toDouble(), *unit_);
    const DiskSpaceDecision decision =
        DecideDiskSpace(maximum, freeBytes_, settings_.fileLimitKind, settings_.fileLimit);
    if (!decision.refusal) {
        settings_.minimumFreeBytes = decision.freeFloor;
    }
}

void CCaptureOnlyDlg::OnApply() {
    if (!unit_) {
        return;
    }
    const double maximum = UnitToBytes(maximum_->text().toDouble(), *unit_);
    sheet_->ValidateAndStore();
    freeBytes_ = ReadFreeBytes();
    ShowAvailable();
    const DiskSpaceDecision decision =
        DecideDiskSpace(maximum, freeBytes_, settings_.fileLimitKind, settings_.fileLimit);
    if (decision.refusal) {
        ShowWarning(this, QString::fromStdString(*decision.refusal));
        return;
    }
    for (const std::string& notice : decision.notices) {
        ShowMessage(this, QString::fromStdString(notice));
    }
    settings_.minimumFreeBytes = decision.freeFloor;
    maximum_->setEnabled(true);
}

void CCaptureOnlyDlg::OnUnitChosen(int unit) {
    const auto chosen = static_cast<SpaceUnit>(unit);
    const double converted = ConvertAmount(maximum_->text().toDouble(), unit_, chosen);
    unit_ = chosen;
    maximum_->setText(QString::fromStdString(FormatAmount(converted, chosen)));
    ShowAvailable();
}

void CCaptureOnlyDlg::ShowAvailable() {
    if (unit_) {
        available_->setText(QString::fromStdString(FormatAmount(BytesToUnit(freeBytes_, *unit_), *unit_)));
    }
}

void CCaptureOnlyDlg::UpdateMetrics() {
    CFrameDatabase& database = CFrameDatabase::Instance();
    database.GetChain().MeasureThroughput();
    const CTrafficStatistics& statistics = database.GetStatistics();
    const auto set = [this](int row, const QString& text) { metrics_->topLevelItem(row)->setText(1, text); };
    set(Throughput, QString::number(statistics.Get(TrafficCounter::Throughput)));
    set(QueueBackup, QString::number(statistics.Get(TrafficCounter::QueueBackup)));
    set(Frames, QString("%1 (%2)").arg(settings_.framesWritten.load()).arg(settings_.framesWaiting.load()));
    set(Files, QString::number(settings_.filesWritten.load()));
    set(FramesInFile, QString::number(settings_.framesInFile.load()));
    set(BytesInFile, QString::number(settings_.bytesInFile.load()));
    // The database still counts what a capture of the normal window lost, which is no part of a series.
    set(FramesLost, QString::number(startedSinceActivation_ ? database.GetLostFrames() : 0));
    const bool hasFile = !settings_.OldestFile().empty();
    if (capturing_ && hasFile) {
        set(SinceCapture, MinutesAndSeconds(settings_.startTime));
        set(SinceFile, MinutesAndSeconds(settings_.fileStartTime));
    } else if (!hasFile) {
        set(SinceCapture, "0:00");
        set(SinceFile, "0:00");
    }
}

// The shared rule: the pointer over the window, and no request in the second before.
void CCaptureOnlyDlg::OnHelp() {
    ShowWindowHelp(*this, kHelpContext);
}

void CCaptureOnlyDlg::closeEvent(QCloseEvent* event) {
    event->ignore();
    Deactivate();
}

void CCaptureOnlyDlg::reject() {
    Deactivate();
}

void CCaptureOnlyDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        OnHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

// In the notification area a minimised window is out of the way altogether.
void CCaptureOnlyDlg::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && tray_ && isMinimized()) {
        QTimer::singleShot(0, this, &CCaptureOnlyDlg::hide);
    }
}

}  // namespace tamsor
