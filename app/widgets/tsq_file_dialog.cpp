/*
 * Gets the user's choice of files from Qt's dialog or, while one exists, from the current prompt
 * responder, and returns both in the same form. CTsqFileDialog::DoModal picks the way, and
 * AskForFile wraps it for a single path. AskForFolder runs a folder dialog of its own unless a
 * responder is there. When saving, ConfirmFinalName turns the chosen path into the name to be
 * written, and a No to replacing that file leads back to the choice in both ways. An empty list of
 * paths means that the dialog was cancelled.
 */
#include "app/widgets/tsq_file_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <algorithm>
#include <utility>

#include "app/widgets/message_box.h"
#include "app/widgets/prompt_responder.h"

namespace tamsor {
namespace {

constexpr int kFileNameColumn = 1;
constexpr QSize kDialogSize(820, 520);

// Qt matches the patterns in a type's last brackets and, asked to, shows only the text before them.
QStringList ToNameFilters(const QString& filter) {
    // Names and patterns alternate, and the empty parts after the closing bars are dropped. "Logs
    // (*.a)|*.a;*.b|All Files (*.*)|*.*||" gives "Logs (*.a) (*.a *.b)" and "All Files (*.*) (*)".
    const QStringList fields = filter.split('|', Qt::SkipEmptyParts);
    QStringList nameFilters;
    // A last name without patterns is left out.
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        QStringList patterns = fields[i + 1].split(';', Qt::SkipEmptyParts);
        // To Qt "*.*" matches only names with a dot, which would hide files without an extension.
        std::replace(patterns.begin(), patterns.end(), QString("*.*"), QString("*"));
        nameFilters << fields[i] + " (" + patterns.join(' ') + ")";
    }
    return nameFilters;
}

// The combo box belongs to Qt's dialog and is found by its object name. The second type, index 1,
// gives 2; no current type (-1) or no such box gives 1.
int FilterIndexOf(const QFileDialog& dialog) {
    const auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
    return types ? std::max(0, types->currentIndex()) + 1 : 1;
}

// The name the request makes of the chosen path, or nothing when it would replace a file and the user
// says No.
std::optional<QString> ConfirmFinalName(const FileRequest& request, const QString& path, int filterIndex,
                                        QWidget* parent) {
    if (!request.finalName) {
        return path;
    }
    const QString final = request.finalName(path, filterIndex);
    // Qt's dialog asks about the chosen path itself, so the question here is for a name that
    // differs from it.
    if (final != path && QFileInfo::exists(final) &&
        !AskYesNo(parent, QString("%1 already exists.\nDo you want to replace it?").arg(final))) {
        return std::nullopt;
    }
    return final;
}

// Asks about the file that will really be written while the user can still choose another name.
class CSaveFileDialog final : public QFileDialog {
public:
    CSaveFileDialog(QWidget* parent, const FileRequest& request) : QFileDialog(parent), request_(request) {}

    void accept() override {
        const QString path = selectedFiles().value(0);
        if (acceptMode() == AcceptSave && !path.isEmpty()) {
            const std::optional<QString> final = ConfirmFinalName(request_, path, FilterIndexOf(*this), this);
            if (!final) {
                // Without the base call the dialog stays open, with the user's entries in place.
                return;
            }
            finalPath = *final;
        }
        QFileDialog::accept();
    }

    QString finalPath;

private:
    // Not a copy: the request has to outlive the dialog, as it does in RunDialog.
    const FileRequest& request_;
};

void Prepare(QFileDialog& dialog, const QString& title, const QString& folder) {
    // Only Qt's own dialog can take an extra control.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(title);
    dialog.resize(kDialogSize);
    if (!folder.isEmpty()) {
        dialog.setDirectory(folder);
    }
}

FileChoice RunDialog(const FileRequest& request, QWidget* owner) {
    const bool saving = request.mode == FileDialogMode::Save;
    const QString defaultTitle = saving ? "Save As" : "Open";
    CSaveFileDialog dialog(owner ? owner : QApplication::activeWindow(), request);
    Prepare(dialog, request.title.isEmpty() ? defaultTitle : request.title, request.folder);
    if (saving) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
    } else {
        dialog.setFileMode(request.mode == FileDialogMode::OpenMany ? QFileDialog::ExistingFiles
                                                                    : QFileDialog::ExistingFile);
    }
    // Qt adds the extension before it asks about replacing a file.
    dialog.setDefaultSuffix(request.defaultExtension);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(ToNameFilters(request.filter));
    dialog.selectFile(request.fileName);

    QCheckBox* checkBox = nullptr;
    // The check box needs the grid of Qt's dialog. If the layout is of another kind, the dialog
    // runs without the box and checked is false.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (grid && !request.checkBoxLabel.isEmpty()) {
        checkBox = new QCheckBox(request.checkBoxLabel);
        // A new last row, in the column of the file name.
        grid->addWidget(checkBox, grid->rowCount(), kFileNameColumn);
    }

    FileChoice choice;
    if (dialog.exec() == QDialog::Accepted) {
        // finalPath is filled only when saving, so the opening modes take Qt's selection, which
        // may hold several paths.
        choice.paths = dialog.finalPath.isEmpty() ? dialog.selectedFiles() : QStringList{dialog.finalPath};
    }
    // Read after a cancel as well, so the type and the check box are reported as the user left
    // them.
    choice.filterIndex = FilterIndexOf(dialog);
    choice.checked = checkBox && checkBox->isChecked();
    return choice;
}

}  // namespace

CTsqFileDialog::CTsqFileDialog(FileRequest request, QWidget* owner)
    : request_(std::move(request)), owner_(owner) {}

bool CTsqFileDialog::DoModal() {
    CPromptResponder* responder = CPromptResponder::Current();
    if (!responder) {
        choice_ = RunDialog(request_, owner_);
        return !choice_.paths.isEmpty();
    }
    // As in the dialog: No to replacing the final file leaves the choice open for another name.
    for (;;) {
        // Each round replaces the whole choice. When saving, the loop ends only with an accepted
        // name or an empty choice, so a responder that says No has to answer differently in a
        // later round.
        choice_ = responder->ChooseFiles(request_);
        if (choice_.paths.isEmpty()) {
            return false;
        }
        if (request_.mode != FileDialogMode::Save) {
            return true;
        }
        if (const std::optional<QString> final =
                ConfirmFinalName(request_, choice_.paths.front(), choice_.filterIndex, owner_)) {
            choice_.paths = QStringList{*final};
            return true;
        }
    }
}

QString CTsqFileDialog::GetFileName() const {
    return QFileInfo(GetPathName()).fileName();
}

QString CTsqFileDialog::GetFileExt() const {
    // The part after the last dot, without the dot: "a.tar.gz" gives "gz".
    return QFileInfo(GetPathName()).suffix();
}

std::optional<QString> AskForFile(QWidget* owner, FileRequest request) {
    CTsqFileDialog dialog(std::move(request), owner);
    if (!dialog.DoModal()) {
        return std::nullopt;
    }
    return dialog.GetPathName();
}

std::optional<QString> AskForFolder(QWidget* owner, const QString& title, const QString& start) {
    if (CPromptResponder::Current()) {
        // The responder sees an ordinary request in Open mode with just a title and a folder, and
        // its first path is taken as the folder.
        return AskForFile(owner, {.title = title, .folder = start});
    }
    QFileDialog dialog(owner);
    Prepare(dialog, title, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.selectedFiles().value(0);
}

}  // namespace tamsor
