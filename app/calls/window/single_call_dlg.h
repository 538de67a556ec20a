// The "Associated Call" tab of a call window: the call's own ladder, with the node toolbar, merging with
// other call windows, and the two toggles that mark the call's frames in the frame list. Interface thread.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "app/calls/window/built_call.h"
#include "app/widgets/help_topics.h"
#include "controls/ladder/orl_ladder_ctrl.h"

class QMenu;
class QToolButton;

namespace tamsor {

class CFrameView;
class CLadderCommands;
class CNodeToolBar;

class CSingleCallDlg : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHelpTopic = help::CallWindow;
    // The other call windows' ladders, as the "Merge" menu offers them.
    using PeerList = std::function<std::vector<CSingleCallDlg*>()>;

    CSingleCallDlg(FrameItemKey call, CFrameView* frameList, PeerList peers, QWidget* parent);
    ~CSingleCallDlg() override;

    // Builds the call and its merged calls again, draws them and marks their frames. Ctrl keeps the marks
    // that the frame list had.
    void BuildCallFlow();
    // Builds the call again only when a setting that its build or its drawing reads has changed since the
    // last build. The toggles stay, and so do the selected arrow while its frame is still drawn, and the
    // frame list's marks and selected row, but for the frames that left the call, which lose the marks the
    // toggles gave them, and those that joined it, which gain them. False when nothing had changed.
    bool ApplyCallSettings();
    std::shared_ptr<const CBuiltCall> GetCall() const { return call_; }

    FrameItemKey GetCallKey() const { return key_; }
    // "Frame Handle %u : Associated Call" until the first build.
    const QString& GetTitle() const { return title_; }
    const std::vector<FrameItemKey>& GetMergedCalls() const { return merged_; }
    // False when that call is merged already.
    bool MergeCall(const CSingleCallDlg& other);
    void RemoveMergedFrames();

    void ApplyPreferences();
    void SetTimeFormat(TimeFormat format);
    void SetBaseFrameTime(double seconds);
    // The frame list's marks have been cleared by someone else.
    void ResetSelections();

    void SelectCallFrames(bool clearMarks, bool signalling, bool media);
    void ToggleSelectSignalling();
    void ToggleSelectMedia();

    COrlLadderCtrl& Ladder() const { return *ladder_; }
    CNodeToolBar& ToolBar() const { return *toolBar_; }
    CLadderCommands& Commands() const { return *commands_; }
    QMenu& MergeMenu() const { return *mergeMenu_; }
    // The call of an event, when it has one.
    std::optional<FrameItemKey> GetEventKey(int event) const;

signals:
    void CaptionChanged(const QString& caption);
    // The build has been drawn; the window decides what becomes of the tabs.
    void CallBuilt();
    void HelpRequested();

private:
    // The frames of the call as drawn: its signalling and fax arrows, and its streams' packets.
    struct CallFrames {
        std::vector<FrameItemKey> signalling;
        std::vector<FrameItemKey> media;
    };

    void Build();
    CallFrames GetCallFrames() const;
    void DrawCall();
    void UpdateTitle();
    void FillMergeMenu();
    void OnMouseClick(LadderButton button, LadderAction action, int number, LadderItemKind kind);
    void UpdateToggles();

    FrameItemKey key_;
    CFrameView* frameList_;
    PeerList peers_;
    COrlLadderCtrl* ladder_;
    CNodeToolBar* toolBar_;
    CLadderCommands* commands_;
    QMenu* mergeMenu_;
    QToolButton* mergeButton_;
    QAction* selectSignallingCommand_;
    QAction* selectMediaCommand_;
    QAction* refreshCommand_;

    std::shared_ptr<const CBuiltCall> call_;
    // The settings of the last build.
    CallListSettings builtWith_;
    std::vector<FrameItemKey> merged_;
    // Entry n is the call of the event whose user data is n.
    std::vector<FrameItemKey> eventFrames_;
    // The stream of each event that ends one, by event index.
    std::vector<std::uint16_t> eventStreams_;
    QString title_;
    QString caption_;
    bool selectSignalling_ = true;
    bool selectMedia_ = false;
    bool selecting_ = false;
};

}  // namespace tamsor
