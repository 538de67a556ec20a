#include "app/frame/main_status_bar.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <ctime>
#include <functional>
#include <utility>

#include "app/widgets/icons.h"
#include "app/widgets/qt_conversions.h"

namespace tamsor {
namespace {

struct PaneInfo {
    const char* title;
    const char* icon;
    const char* defaultText;
    EnabledWhen enabledWhen;
};

// In the order of SettingPane.
constexpr PaneInfo kPanes[] = {
    {"Capture Filter:", "capture-filter", "Disabled", EnabledWhen::Idle},
    {"Triggers:", "trigger", "Disabled", EnabledWhen::Idle},
    {"Advanced:", "advanced", "Disabled", EnabledWhen::Idle},
    {"Display Filter:", "display-filter", "Disabled", EnabledWhen::NoFileOperation},
    {"Naming Map:", "naming-map", "None", EnabledWhen::NoFileOperation},
    {"Merge Map:", "merge-map", "None", EnabledWhen::Always},
};

constexpr int kIconSize = 16;
constexpr int kIconGap = 4;
constexpr int kMeterIntervalMs = 1000;

const PaneInfo& InfoOf(SettingPane pane) {
    return kPanes[static_cast<int>(pane)];
}

// A pane keeps the width of its text.
QLabel* Plain(QLabel* label) {
    label->setTextFormat(Qt::PlainText);
    return label;
}

QString LocalTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[64];
    return QString::fromLocal8Bit(text, std::strftime(text, sizeof text, "%X", localtime_r(&now, &local)));
}

}  // namespace

// A label with an icon before its text.
class CStatusPane : public QLabel {
public:
    CStatusPane(QIcon icon, std::function<void()> onDoubleClick)
        : icon_(std::move(icon)), onDoubleClick_(std::move(onDoubleClick)) {
        setContentsMargins(kIconSize + kIconGap, 0, 0, 0);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        QPainter painter(this);
        icon_.paint(&painter, 0, 0, kIconSize, height(), Qt::AlignCenter,
                    isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }

    void mouseDoubleClickEvent(QMouseEvent*) override { onDoubleClick_(); }

private:
    QIcon icon_;
    std::function<void()> onDoubleClick_;
};

CMainStatusBar::CMainStatusBar(bool showCpuMeter, QWidget* parent)
    : QStatusBar(parent),
      state_(Plain(new QLabel)),
      lost_(Plain(new QLabel)),
      lostRule_(new QFrame),
      clock_(new QLabel) {
    addPermanentWidget(state_);
    SetStateText({});
    // Beside the state, in the colour of a warning: a capture that lost frames is not a whole one.
    lost_->setObjectName("lostFrames");
    lost_->setStyleSheet("color: #b00000; font-weight: bold");
    lostRule_->setFrameShape(QFrame::VLine);
    lostRule_->setForegroundRole(QPalette::Mid);
    addPermanentWidget(lostRule_);
    addPermanentWidget(lost_);
    SetLostFrames(0);
    for (std::size_t i = 0; i < std::size(kPanes); ++i) {
        const auto pane = static_cast<SettingPane>(i);
        panes_[pane] =
            new CStatusPane(LoadIcon(kPanes[i].icon), [this, pane] { emit PaneDoubleClicked(pane); });
        panes_[pane]->setObjectName(kPanes[i].title);
        AddPane(Plain(panes_[pane]));
        SetPane(pane, {});
    }
    if (showCpuMeter) {
        cpuUsage_.InitCpuUsage();
        // The loads of many processors make a long text; the meter takes the room the other panes leave,
        // and cuts its text off at that.
        cpu_ = Plain(new QLabel);
        cpu_->setObjectName("cpuMeter");
        cpu_->setMinimumWidth(kIconSize);
        cpu_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        AddPane(cpu_, 1);
    }
    AddPane(clock_);
    clock_->setText(LocalTimeText());
    startTimer(kMeterIntervalMs);
}

void CMainStatusBar::AddPane(QWidget* pane, int stretch) {
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::VLine);
    rule->setForegroundRole(QPalette::Mid);
    addPermanentWidget(rule);
    addPermanentWidget(pane, stretch);
}

void CMainStatusBar::SetStateText(const QString& text) {
    state_->setText(text.isEmpty() ? "Ready" : text);
}

void CMainStatusBar::SetPane(SettingPane pane, const QString& text, const QString& tip) {
    const PaneInfo& info = InfoOf(pane);
    const QString detail = tip.isEmpty() ? "Double Click to Modify/Enable" : tip;
    panes_.at(pane)->setText(text.isEmpty() ? info.defaultText : text);
    panes_.at(pane)->setToolTip(PlainToolTip(QString(info.title) + '\n' + detail));
}

void CMainStatusBar::SetActivity(Activity activity) {
    for (const auto& [pane, widget] : panes_) {
        widget->setEnabled(Allows(activity, InfoOf(pane).enabledWhen));
    }
}

void CMainStatusBar::SetLostFrames(std::uint64_t lost) {
    lost_->setText(lost == 0 ? QString() : QString("%1 frame%2 lost").arg(lost).arg(lost == 1 ? "" : "s"));
    lost_->setVisible(lost != 0);
    lostRule_->setVisible(lost != 0);
}

QString CMainStatusBar::StateText() const {
    return state_->text();
}

QString CMainStatusBar::LostText() const {
    return lost_->text();
}

QString CMainStatusBar::PaneText(SettingPane pane) const {
    return panes_.at(pane)->text();
}

void CMainStatusBar::timerEvent(QTimerEvent*) {
    clock_->setText(LocalTimeText());
    if (cpu_) {
        cpu_->setText(FormatCpuLoads(cpuUsage_.GetCpuUsage().value_or(std::vector<int>())));
    }
}

QString FormatCpuLoads(const std::vector<int>& loads) {
    QStringList entries;
    for (const int load : loads) {
        const QString number = loads.size() > 1 ? QString::number(entries.size() + 1) : QString();
        entries << QString::number(std::max(load, 0)) + "% CPU" + number;
    }
    return entries.join(", ");
}

}  // namespace tamsor
