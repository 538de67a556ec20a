#include "app/views/common/csv_log.h"

#include <QDateTime>
#include <QSaveFile>

#include "app/widgets/message_box.h"
#include "app/widgets/qt_conversions.h"
#include "app/widgets/tsq_file_dialog.h"
#include "app/widgets/wait_cursor.h"
#include "engine/base/user_folders.h"

namespace tamsor {
namespace {

constexpr char kLogFolder[] = "Tsq CSV Log Files";
constexpr char kLineEnd[] = "\r\n";

std::optional<QString> AskForLogFile(QWidget* owner, const CsvLog& log) {
    QString name = log.name + " Log for " + log.title;
    name.replace('/', '_');
    FileRequest request;
    request.mode = FileDialogMode::Save;
    request.defaultExtension = "csv";
    request.fileName = name + QDateTime::currentDateTime().toString("_MM-dd-yyyy_HH-mm-ss") + ".csv";
    request.filter = "CSV Files (*.csv)|*.csv||";
    request.folder = PathToQString(GetMyDocumentsFolder(kLogFolder).value_or(""));
    return AskForFile(owner, request);
}

void WriteLine(QIODevice& file, const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t index = 0; index < fields.size(); ++index) {
        line.append(index > 0 ? "," : "").append(fields[index]);
    }
    line += kLineEnd;
    file.write(line.data(), std::ssize(line));
}

bool WriteLog(QSaveFile& file, const CsvLog& log) {
    const CWaitCursor wait;
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write((log.name + " for " + log.title + kLineEnd + kLineEnd).toUtf8());
    WriteLine(file, log.columnTitles);
    for (std::size_t row = 0; row < log.rowCount && file.error() == QSaveFile::NoError; ++row) {
        WriteLine(file, log.getRow(row));
    }
    return file.commit();
}

}  // namespace

bool SaveRowsAsCsv(QWidget* owner, const CsvLog& log) {
    const QString question = "The %1 contains %2 elements.\n\nContinue saving?";
    if (!AskYesNo(owner, question.arg(log.name, QString::number(log.rowCount)))) {
        return false;
    }
    const std::optional<QString> path = AskForLogFile(owner, log);
    if (!path) {
        return false;
    }
    QSaveFile file(*path);
    if (!WriteLog(file, log)) {
        ShowError(owner, QString("Could not save %1:\n%2").arg(*path, file.errorString()));
        return false;
    }
    return true;
}

}  // namespace tamsor
