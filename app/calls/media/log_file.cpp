/*
 * Builds the request of the save dialog for a CSV log, and words the message shown when such a
 * file cannot be written.
 */
#include "app/calls/media/log_file.h"

#include "app/widgets/message_box.h"
#include "app/widgets/qt_conversions.h"
#include "app/widgets/tsq_file_dialog.h"
#include "engine/base/user_folders.h"

namespace tamsor {

std::optional<QString> AskForCsvLogFile(QWidget* owner, QString name) {
    name.replace('/', '_');
    FileRequest request;
    request.mode = FileDialogMode::Save;
    request.defaultExtension = "csv";
    request.fileName = name;
    request.filter = "CSV Files (*.csv)|*.csv||";
    // When the log folder cannot be had, the request carries an empty folder and the dialog is
    // opened all the same.
    request.folder = PathToQString(GetMyDocumentsFolder("Tsq CSV Log Files").value_or(""));
    return AskForFile(owner, request);
}

void ShowFileError(QWidget* owner, const QString& path, const QString& reason) {
    ShowError(owner, QString("Could not save %1:\n%2").arg(path, reason));
}

}  // namespace tamsor
