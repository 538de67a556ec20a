// The window of one call: its ladder, and the media of its streams once the user looks at them. The call
// windows of a main window are kept by CCallWindows. Interface thread.
#pragma once

#include <QTimer>
#include <QWidget>
#include <optional>

#include "app/calls/fax/fax_metrics_wnd.h"
#include "app/calls/media/voice_player.h"
#include "app/calls/window/single_call_dlg.h"

class QTabWidget;

namespace tamsor {

class CCallPage;
class CMediaPage;

class CAssociatedCallDlg : public QWidget {
    Q_OBJECT

public:
    CAssociatedCallDlg(FrameItemKey call, CFrameView* frameList, CSingleCallDlg::PeerList peers,
                       QWidget* owner, VoiceSinkFactory sinks = CreateAudioSink);
    ~CAssociatedCallDlg() override;

    FrameItemKey GetCallKey() const { return key_; }
    CSingleCallDlg& SingleCall() const { return *single_; }
    CMediaPage& Media() const { return *media_; }
    QTabWidget& Tabs() const { return *tabs_; }

    // Places the window in the cascade of call windows (a slot of -1 keeps its place) and brings it up.
    void CascadeAndShow(int slot, bool move, const QRect& mainArea);
    void SetTabs(bool hideMedia, bool hideFax);
    // Measures and decodes the streams (0 for all) once the "Media" tab shows.
    void RequestMediaBuild(std::uint16_t key);
    void Refresh();
    // The call settings have been stored: the call is built again if they change it, marks kept.
    void ApplyCallPreferences();
    void ShowContextHelp();

signals:
    void Closed(tamsor::FrameItemKey call);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnCallBuilt();
    void OnTabChanged(int index);
    void RunPendingBuild();
    bool IsBusy() const;
    int FindTab(const QString& label) const;

    FrameItemKey key_;
    QTabWidget* tabs_;
    CSingleCallDlg* single_;
    CMediaPage* media_;
    CFaxMetricsWnd* fax_;
    int slot_ = 0;
    // What the "Media" tab still has to do: a new call for 0, a single stream otherwise.
    std::optional<std::uint16_t> pendingMedia_;
    bool newCall_ = false;
    bool refreshDeferred_ = false;
    bool preferencesDeferred_ = false;
    bool closeDeferred_ = false;
    QTimer sizeSaver_;
};

}  // namespace tamsor
