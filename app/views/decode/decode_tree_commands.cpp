// Copying, mailing and saving the decode.
#include <QContextMenuEvent>
#include <QProcess>

#include "app/views/common/frame_item.h"
#include "app/views/common/popup_edit.h"
#include "app/views/common/view_commands.h"
#include "app/views/decode/decode_tree_view.h"
#include "app/widgets/help_topics.h"
#include "app/widgets/icons.h"
#include "app/widgets/message_box.h"
#include "app/widgets/pane_commands.h"
#include "app/widgets/qt_conversions.h"
#include "app/widgets/tsq_file_dialog.h"
#include "engine/base/file_utilities.h"

namespace tamsor {
namespace {

// The topic that CreateCommands gives to the help command of this view.
constexpr int kHelpTopic = help::FrameDecode;

}  // namespace

// The constructor calls this before its first ShowTree, because UpdateCommands dereferences the
// actions made here.
void CDecodeTreeView::CreateCommands() {
    copy_ = AddPaneCommand(this, PaneCommand::Copy);
    connect(copy_, &QAction::triggered, this, [this] { CopyToClipboard(GetDecodeText(true)); });
    copySelection_ = AddViewCommand(this, "copySelection", "Copy Selection", [this] {
        // This copies the label shown in the tree, while Copy takes the text of the whole decode.
        if (const QTreeWidgetItem* item = GetSelectedItem()) {
            CopyToClipboard(item->text(0));
        }
    });
    copyPartial_ = AddPaneCommand(this, PaneCommand::CopyPartial);
    connect(copyPartial_, &QAction::triggered, this, &CDecodeTreeView::CopyPartial);

    emailDecode_ = AddViewCommand(this, "emailDecode", "Email Decode", [this] { OnEmailDecode(); });
    emailDecode_->setIcon(LoadIcon("mail"));
    saveDecode_ = AddViewCommand(this, "saveDecode", "Save Decode", [this] { OnSaveDecode(); });
    saveDecode_->setIcon(LoadIcon("save"));
    saveDecode_->setStatusTip("Save the decode text to a file");
    help_ = AddHelpCommand(this, kHelpTopic);
}

// Copy, Email and Save follow the frame store, the other two the selection. Nothing here listens
// to the store, so this also runs on focus and just before the context menu opens.
void CDecodeTreeView::UpdateCommands() {
    const bool haveFrames = !GetStoredFrames().Empty();
    for (QAction* command : {copy_, emailDecode_, saveDecode_}) {
        command->setEnabled(haveFrames);
    }
    for (QAction* command : {copySelection_, copyPartial_}) {
        command->setEnabled(GetSelectedItem() != nullptr);
    }
}

void CDecodeTreeView::contextMenuEvent(QContextMenuEvent* event) {
    UpdateCommands();
    PopUpMenu(this, event->globalPos(), {copy_, copySelection_, copyPartial_, kMenuSeparator, help_});
}

QString CDecodeTreeView::GetDecodeText(bool crLf) const {
    return ToQString(tree_.GetDecodeText(crLf ? "\r\n" : "\n"));
}

void CDecodeTreeView::CopyPartial() {
    if (QTreeWidgetItem* item = GetSelectedItem()) {
        // Reveal must come first: an item in a closed branch has no rectangle to read, and
        // scrolling would pop the editor down again.
        Reveal(item);
        QRect rect = visualItemRect(item);
        rect.setRight(viewport()->rect().right());
        // The editor runs to the right edge of the viewport and is 2 pixels taller on either side:
        // a visible row 16 high at y 40 gets one 20 high at y 38.
        popupEdit_->PopUp((rect & viewport()->rect()).adjusted(0, -2, 0, 2), item->text(0));
    }
}

void CDecodeTreeView::OnEmailDecode() {
    std::string body;
    for (const std::string& line : tree_.GetRawLines()) {
        body.append(line) += '\n';
    }
    // Each mail has its own process, which deletes itself when done or goes with the view. A
    // program that fails to start never emits finished, so that case cleans up in errorOccurred. A
    // crash emits both signals and is left to finished, which keeps the warning to one.
    auto* mailer = new QProcess(this);
    connect(mailer, &QProcess::errorOccurred, this, [this, mailer](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            mailer->deleteLater();
            ShowWarning(this, "Unable to load mail system support.");
        }
    });
    connect(mailer, &QProcess::finished, this, [this, mailer](int code, QProcess::ExitStatus status) {
        mailer->deleteLater();
        if (code != 0 || status != QProcess::NormalExit) {
            ShowWarning(this, "Send Mail failed to send message.");
        }
    });
    // The body is passed as one argument without a shell, so its quotes and line breaks need no
    // escaping.
    mailer->start("xdg-email", {"--utf8", "--body", ToQString(body)});
}

void CDecodeTreeView::OnSaveDecode() {
    // The text is taken before the dialog opens, so the file holds the frame on show when the
    // command was given, whatever happens to tree_ meanwhile.
    const std::string text = tree_.GetDecodeText("\r\n");
    FileRequest request;
    request.mode = FileDialogMode::Save;
    request.defaultExtension = "txt";
    request.filter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";
    const std::optional<QString> path = AskForFile(this, request);
    // A cancelled dialog gives no path and ends here without a message.
    if (path && !WriteFileAtomically(ToPath(*path), text)) {
        ShowError(this, QString("Could not save %1.").arg(*path));
    }
}

}  // namespace tamsor
