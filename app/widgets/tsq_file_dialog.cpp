#include "app/widgets/tsq_file_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <algorithm>
#include <utility>

#include "app/widgets/prompt_responder.h"

namespace tamsor {
namespace {

constexpr int kFileNameColumn = 1;
constexpr QSize kDialogSize(820, 520);

// Qt matches the patterns in a type's last brackets and, asked to, shows only the text before them.
QStringList ToNameFilters(const QString& filter) {
    const QStringList fields = filter.split('|', Qt::SkipEmptyParts);
    QStringList nameFilters;
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        QStringList patterns = fields[i + 1].split(';', Qt::SkipEmptyParts);
        std::replace(patterns.begin(), patterns.end(), QString("*.*"), QString("*"));
        nameFilters << fields[i] + " (" + patterns.join(' ') + ")";
    }
    return nameFilters;
}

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
    QFileDialog dialog(owner ? owner : QApplication::activeWindow());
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
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (grid && !request.checkBoxLabel.isEmpty()) {
        checkBox = new QCheckBox(request.checkBoxLabel);
        grid->addWidget(checkBox, grid->rowCount(), kFileNameColumn);
    }

    FileChoice choice;
    if (dialog.exec() == QDialog::Accepted) {
        choice.paths = dialog.selectedFiles();
    }
    if (const auto* types = dialog.findChild<QComboBox*>("fileTypeCombo")) {
        choice.filterIndex = std::max(0, types->currentIndex()) + 1;
    }
    choice.checked = checkBox && checkBox->isChecked();
    return choice;
}

}  // namespace

CTsqFileDialog::CTsqFileDialog(FileRequest request, QWidget* owner)
    : request_(std::move(request)), owner_(owner) {}

bool CTsqFileDialog::DoModal() {
    CPromptResponder* responder = CPromptResponder::Current();
    choice_ = responder ? responder->ChooseFiles(request_) : RunDialog(request_, owner_);
    return !choice_.paths.isEmpty();
}

QString CTsqFileDialog::GetFileName() const {
    return QFileInfo(GetPathName()).fileName();
}

QString CTsqFileDialog::GetFileExt() const {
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
