// Saves the rows of a list as a CSV log in the user's documents folder. Interface thread.
#pragma once

#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace tamsor {

struct CsvLog {
    QString name;   // of the list, such as "Frame List"
    QString title;  // of the document
    std::vector<std::string> columnTitles;
    std::size_t rowCount = 0;
    std::function<std::vector<std::string>(std::size_t row)> getRow;
};

// Asks whether and where to save, and reports a failure. True when saved.
bool SaveRowsAsCsv(QWidget* owner, const CsvLog& log);

// Asks for a file in the log folder, proposing `name` with the ".csv" that every log gets; a "/" of a
// label does not make a folder of it.
std::optional<QString> AskForCsvLogFile(QWidget* owner, QString name);

// The message of a log that could not be written.
void ShowFileError(QWidget* owner, const QString& path, const QString& reason);

}  // namespace tamsor
