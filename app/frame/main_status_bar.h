// The main window's status bar: what the document is doing, the state of the filters and maps, the
// processor load and a clock. A double click on a setting's pane asks for its editor. Interface thread only.
#pragma once

#include <QStatusBar>
#include <cstdint>
#include <map>
#include <vector>

#include "app/commands/activity.h"
#include "engine/base/cpu_usage.h"

class QFrame;
class QLabel;

namespace tamsor {

class CStatusPane;

enum class SettingPane { CaptureFilter, Triggers, Advanced, DisplayFilter, NamingMap, MergeMap };

class CMainStatusBar : public QStatusBar {
    Q_OBJECT

public:
    explicit CMainStatusBar(bool showCpuMeter, QWidget* parent = nullptr);

    // Empty texts stand for the defaults.
    void SetStateText(const QString& text);
    void SetPane(SettingPane pane, const QString& text, const QString& tip = {});
    void SetActivity(Activity activity);
    // Frames of the live capture that were lost; the pane is shown only while there are any.
    void SetLostFrames(std::uint64_t lost);

    QString StateText() const;
    // Empty while no frame was lost.
    QString LostText() const;
    QString PaneText(SettingPane pane) const;

signals:
    void PaneDoubleClicked(tamsor::SettingPane pane);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void AddPane(QWidget* pane, int stretch = 0);

    QLabel* state_;
    QLabel* lost_;
    QFrame* lostRule_;
    std::map<SettingPane, CStatusPane*> panes_;
    QLabel* cpu_ = nullptr;
    QLabel* clock_;
    CCpuUsage cpuUsage_;
};

// "12% CPU" for one processor, "12% CPU1, 3% CPU2" for more.
QString FormatCpuLoads(const std::vector<int>& loads);

}  // namespace tamsor
