// The call windows of the main window, one for each call key. They are opened from the call list, the
// ladder and the frame list, and told about settings that concern them all. Interface thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <map>

#include "app/calls/media/voice_player.h"
#include "app/views/common/frame_item.h"
#include "engine/base/frame_time.h"

class QWidget;

namespace tamsor {

class CAssociatedCallDlg;
class CFrameView;

class CCallWindows : public QObject {
    Q_OBJECT

public:
    // `area` gives where the cascade of windows lies on the screen.
    CCallWindows(QWidget* owner, CFrameView* frameList, std::function<QRect()> area,
                 VoiceSinkFactory sinks = CreateAudioSink);
    ~CCallWindows() override;

    // Opens the call's window, or brings it up when it is open already.
    CAssociatedCallDlg& ShowAssociatedCall(FrameItemKey call);
    // Makes the call's window, tied to the others, without showing it; its placement is the caller's.
    CAssociatedCallDlg& Create(FrameItemKey call);
    QRect GetCascadeArea() const;
    CAssociatedCallDlg* Find(FrameItemKey call) const;
    std::vector<CAssociatedCallDlg*> GetWindows() const;

public slots:
    void RefreshAll();
    void ApplyPreferences();
    void SetTimeFormat(tamsor::TimeFormat format);
    void SetBaseFrameTime(double seconds);
    // Clears the selection toggles of every window but the one that cleared the marks.
    void ResetSelections();
    void CloseAll();

signals:
    // What the windows' menus ask of the main window.
    void TimeFormatRequested(tamsor::TimeFormat format);
    void DeltaTimeBaseRequested(tamsor::FrameItemKey key);
    void ShowMessageTextRequested(tamsor::FrameItemKey key);
    void EditNamingMapRequested(const QString& name);

private:
    struct KeyLess {
        bool operator()(const FrameItemKey& a, const FrameItemKey& b) const {
            return std::pair(a.frameNumber, a.itemIndex) < std::pair(b.frameNumber, b.itemIndex);
        }
    };

    QWidget* owner_;
    CFrameView* frameList_;
    std::function<QRect()> area_;
    VoiceSinkFactory sinks_;
    std::map<FrameItemKey, QPointer<CAssociatedCallDlg>, KeyLess> windows_;
};

}  // namespace tamsor
