#include "app/views/decode/decode_tree_bar.h"

#include "app/views/common/view_commands.h"
#include "app/views/decode/decode_tree_view.h"
#include "app/views/frame_list/frame_view.h"
#include "app/widgets/icons.h"
#include "app/widgets/page_tool_bar.h"

namespace tamsor {

CDecodeTreeBar::CDecodeTreeBar(QWidget* parent)
    : CViewControlBar("Frame Decode", new CDecodeTreeView, parent) {
    expandSelected_ =
        AddButton("expandSelected", "Expand Selected", "expand", [this] { GetTree()->ExpandSelected(); });
    collapseAll_ = AddButton("collapseAll", "Collapse All", "collapse", [this] { GetTree()->CollapseAll(); });
    ToolBar()->addSeparator();
    AddStep("previousPacket", "Show Previous Packet", "up", Qt::Key_Up, std::nullopt);
    AddStep("nextPacket", "Show Next Packet", "down", Qt::Key_Down, std::nullopt);

    for (const MarkColor& color : kMarkColors) {
        const bool plain = color.set == MarkSet::Marked;
        const QString name = plain ? "Marked" : color.name;
        const QString packet = (plain ? name : name + " Marked") + " Packet";
        const QString icon = plain ? "marked" : name.toLower() + "-mark";
        ToolBar()->addSeparator();
        AddStep("previous" + name, "Show Previous " + packet, "previous-" + icon, Qt::Key_Up, color.set);
        AddStep("next" + name, "Show Next " + packet, "next-previous-" + icon, Qt::Key_Down, color.set);
    }
    UpdateCommands();
}

CDecodeTreeView* CDecodeTreeBar::GetTree() const {
    return static_cast<CDecodeTreeView*>(View());
}

void CDecodeTreeBar::SetFrameView(CFrameView* frameView) {
    frameView_ = frameView;
    connect(frameView, &CFrameView::StateChanged, this, &CDecodeTreeBar::UpdateCommands);
    UpdateCommands();
}

QAction* CDecodeTreeBar::AddButton(const QString& name, const QString& text, const QString& icon,
                                   std::function<void()> run) {
    QAction* command = AddViewCommand(this, name, text, std::move(run));
    command->setIcon(LoadIcon(icon));
    ToolBar()->addAction(command);
    return command;
}

void CDecodeTreeBar::AddStep(const QString& name, const QString& text, const QString& icon, Qt::Key key,
                             std::optional<MarkSet> markSet) {
    QAction* command = AddButton(name, text, icon, [this, key, markSet] {
        if (frameView_) {
            frameView_->HandleKey(key, markSet);
        }
    });
    steps_.push_back({command, markSet});
}

void CDecodeTreeBar::UpdateCommands() {
    const bool haveRow = frameView_ && frameView_->HasMarkedFrames();
    expandSelected_->setEnabled(haveRow);
    collapseAll_->setEnabled(haveRow);
    const bool haveFrames = !GetStoredFrames().Empty();
    for (const Step& step : steps_) {
        step.command->setEnabled(step.markSet ? frameView_ && !frameView_->GetMarks().IsEmpty(*step.markSet)
                                              : haveFrames);
    }
}

}  // namespace tamsor
