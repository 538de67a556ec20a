#include "app/document/capture_saver.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "app/document/tamsor_ux_doc.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "app/widgets/message_box.h"
#include "app/widgets/qt_conversions.h"
#include "app/widgets/tsq_file_dialog.h"
#include "app/widgets/wait_cursor.h"
#include "engine/base/file_utilities.h"
#include "engine/capture/files/foreign_capture_file.h"
#include "engine/capture/frame_database.h"

namespace tamsor {
namespace {

const CFrameDatabase& Database() {
    return CFrameDatabase::Instance();
}

std::optional<QString> AskForNativeFile(const QString& title, const QString& name = {}) {
    return AskForFile(nullptr, {.mode = FileDialogMode::Save,
                                .title = title,
                                .defaultExtension = CTamsorUxDoc::kExtension,
                                .fileName = name,
                                .filter = QString(CTamsorUxDoc::kFileType) + '|'});
}

QString NameFromTitle(QString title) {
    title.removeIf([](QChar character) { return !character.isLetterOrNumber(); });
    return title.isEmpty() || title.front().isLetter() ? title : title.mid(1);
}

bool WriteAllFrames(const std::filesystem::path& path) {
    const CWaitCursor wait;
    return Database().SaveFile(path) == FileErrorCode::None;
}

}  // namespace

bool CCaptureSaver::Save() {
    const bool writable = HasOwnFile() && QFileInfo(document_.GetPathName()).isWritable();
    return DoSave(writable ? document_.GetPathName() : QString());
}

bool CCaptureSaver::DoSave(QString path) {
    const QString extension = QFileInfo(path).suffix();
    if (path.isEmpty() || (!extension.isEmpty() && extension != CTamsorUxDoc::kExtension)) {
        path = AskForNativeFile({}, ProposedName()).value_or(QString());
    }
    if (path.isEmpty() || !WriteAllFrames(ToPath(path))) {
        return false;
    }
    const QFileInfo file(path);
    document_.SetModifiedFlag(false);
    document_.SetName(file.completeBaseName(), file.absoluteFilePath());
    CRecentFilesPrefs& recentFiles = thePreferences().recentFiles;
    recentFiles.AddEntry(document_.GetTitle().toStdString(), {ToPath(document_.GetPathName())});
    recentFiles.Save();
    return true;
}

// An imported file's own name is not proposed: Enter would replace it with a file of another format.
QString CCaptureSaver::ProposedName() const {
    const QString path = document_.GetPathName().trimmed();
    if (path.isEmpty()) {
        return NameFromTitle(document_.GetTitle());
    }
    const QString extension = QFileInfo(path).suffix();
    return extension.isEmpty() ? path : path.chopped(extension.size()) + CTamsorUxDoc::kExtension;
}

bool CCaptureSaver::HasOwnFile() const {
    const QFileInfo file(document_.GetPathName());
    return file.isAbsolute() && file.isFile();
}

bool CCaptureSaver::SaveMarkedPackets(std::span<const FrameNumber> numbers) const {
    const auto path = AskForNativeFile("Save Marked Packets");
    return path && Database().SaveMarkedFrames(numbers, ToPath(*path)) == FileErrorCode::None;
}

bool CCaptureSaver::SaveMarkedPacketsAsRtp(std::span<const FrameNumber> numbers) const {
    const auto path = AskForFile(nullptr, {.mode = FileDialogMode::Save,
                                           .title = "Save Marked Packets As RTP",
                                           .defaultExtension = "rtp",
                                           .filter = "RTP Files (*.rtp)|*.rtp||"});
    return path && Database().SaveMarkedFramesAsRtp(numbers, ToPath(*path)) == FileErrorCode::None;
}

bool CCaptureSaver::Export() const {
    QString filter;
    for (int type = 0; const char* name = GetExportableType(type); ++type) {
        filter += QString(name) + " (*.cap)|*.cap|";
    }
    CTsqFileDialog dialog(
        {.mode = FileDialogMode::Save, .title = "Export", .defaultExtension = "cap", .filter = filter + '|'});
    if (!dialog.DoModal()) {
        return false;
    }
    const CWaitCursor wait;
    return Database().ExportFile(ToPath(dialog.GetPathName()), dialog.GetFilterIndex() - 1) ==
           FileErrorCode::None;
}

bool CCaptureSaver::SaveModified() {
    if (!document_.IsModified()) {
        return true;
    }
    const Answer answer = AskYesNoCancel(nullptr, "Save changes to " + document_.GetTitle() + '?');
    return answer == Answer::No || (answer == Answer::Yes && Save());
}

void CCaptureSaver::SendMail() const {
    QString attachment = document_.GetPathName();
    if (document_.IsModified() || !HasOwnFile()) {
        // The mail program reads the copy at its leisure, so it has to outlast this call.
        const std::filesystem::path copy =
            CreateUniqueFile(NameFromTitle(document_.GetTitle()).toStdString() + '_',
                             std::string(".") + CTamsorUxDoc::kExtension);
        if (copy.empty()) {
            ReportFileError(FileErrorCode::UnableToCreate);
            return;
        }
        if (!WriteAllFrames(copy)) {
            QFile::remove(copy);
            return;
        }
        attachment = PathToQString(copy);
    }
    if (!QProcess::startDetached("xdg-email", {"--attach", attachment})) {
        ShowWarning(nullptr, "Unable to load mail system support.");
    }
}

}  // namespace tamsor
