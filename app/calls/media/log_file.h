// Where the call windows save their CSV logs. Interface thread.
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace tamsor {

// Asks for a file in the log folder, proposing `name`; a "/" of a label does not make a folder of it.
std::optional<QString> AskForCsvLogFile(QWidget* owner, QString name);

// The message of a file that could not be written.
void ShowFileError(QWidget* owner, const QString& path, const QString& reason);

}  // namespace tamsor
