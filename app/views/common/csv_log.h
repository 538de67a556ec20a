// Saves the rows of a list as a CSV log in the user's documents folder. Interface thread.
#pragma once

#include <QString>
#include <cstddef>
#include <functional>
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

// Asks whether and where to save, and reports a failure. Fields are not quoted. True when saved.
bool SaveRowsAsCsv(QWidget* owner, const CsvLog& log);

}  // namespace tamsor
