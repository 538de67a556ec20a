/*
 * Saves a list as CSV. SaveRowsAsCsv confirms the row count, asks for a path and hands the file to
 * WriteLog, which pulls the rows one by one through getRow. A refusal at either question ends the
 * run quietly with false, while a failed write is reported first.
 */
#include "app/views/common/csv_log.h"

#include <QDateTime>
#include <QSaveFile>

#include "app/widgets/message_box.h"
#include "app/widgets/qt_conversions.h"
#include "app/widgets/tsq_file_dialog.h"
#include "app/widgets/wait_cursor.h"
#include "engine/base/csv_line.h"
#include "engine/base/user_folders.h"

namespace tamsor {
namespace {

constexpr char kLogFolder[] = "Tsq CSV Log Files";

void WriteLine(QIODevice& file, const std::string& line) {
    file.write(line.data(), std::ssize(line));
}

bool WriteLog(QSaveFile& file, const CsvLog& log) {
    const CWaitCursor wait;
    // QSaveFile writes to a temporary file that commit renames; in a folder where none can be
    // created, this lets it write to the target itself.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // The title is one field too: a document's name may hold a comma.
    WriteLine(file,
              FormatCsvLine({(log.name + " for " + log.title).toStdString()}) + std::string(kCsvLineEnd));
    WriteLine(file, FormatCsvLine(log.columnTitles));
    // A full disk ends the loop early instead of formatting the remaining rows. The error stays
    // set, so commit then returns false.
    for (std::size_t row = 0; row < log.rowCount && file.error() == QSaveFile::NoError; ++row) {
        WriteLine(file, FormatCsvLine(log.getRow(row)));
    }
    return file.commit();
}

}  // namespace

std::optional<QString> AskForCsvLogFile(QWidget* owner, QString name) {
    name.replace('/', '_');
    FileRequest request;
    request.mode = FileDialogMode::Save;
    request.defaultExtension = "csv";
    // Given in full: the dialog would take the end of a proposed ".20 (6000)_..." for an extension.
    request.fileName = name + ".csv";
    request.filter = "CSV Files (*.csv)|*.csv||";
    request.folder = PathToQString(GetMyDocumentsFolder(kLogFolder).value_or(""));
    return AskForFile(owner, request);
}

void ShowFileError(QWidget* owner, const QString& path, const QString& reason) {
    ShowError(owner, QString("Could not save %1:\n%2").arg(path, reason));
}

bool SaveRowsAsCsv(QWidget* owner, const CsvLog& log) {
    // Both values go in by one arg call, so a "%2" within the log's name is not taken for the
    // count's place.
    const QString question = "The %1 contains %2 elements.\n\nContinue saving?";
    if (!AskYesNo(owner, question.arg(log.name, QString::number(log.rowCount)))) {
        return false;
    }
    const std::optional<QString> path =
        AskForCsvLogFile(owner, log.name + " Log for " + log.title +
                                    QDateTime::currentDateTime().toString("_MM-dd-yyyy_HH-mm-ss"));
    if (!path) {
        return false;
    }
    QSaveFile file(*path);
    if (!WriteLog(file, log)) {
        ShowFileError(owner, *path, file.errorString());
        return false;
    }
    return true;
}

}  // namespace tamsor
