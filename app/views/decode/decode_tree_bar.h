// The docking pane "Frame Decode": the decode tree under a toolbar that opens and closes its branches
// and steps through the frame list. Interface thread.
#pragma once

#include <QPointer>

#include "app/views/frame_list/mark_set.h"
#include "app/widgets/view_control_bar.h"

namespace tamsor {

class CDecodeTreeView;
class CFrameView;

class CDecodeTreeBar : public CViewControlBar {
    Q_OBJECT

public:
    explicit CDecodeTreeBar(QWidget* parent = nullptr);

    CDecodeTreeView* GetTree() const;
    // The list that the buttons step through. Without one they do nothing.
    void SetFrameView(CFrameView* frameView);

private:
    struct Step {
        QAction* command;
        std::optional<MarkSet> markSet;
    };

    QAction* AddButton(const QString& name, const QString& text, const QString& icon,
                       std::function<void()> run);
    void AddStep(const QString& name, const QString& text, const QString& icon, Qt::Key key,
                 std::optional<MarkSet> markSet);
    void UpdateCommands();

    QPointer<CFrameView> frameView_;
    QAction* expandSelected_;
    QAction* collapseAll_;
    std::vector<Step> steps_;
};

}  // namespace tamsor
