// Every file dialog of the program, and the filter strings it is given. Interface thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace tamsor {

enum class FileDialogMode {
    Open,      // one existing file
    OpenMany,  // one or more existing files
    Save,      // asks before a file is replaced
};

struct FileRequest {
    FileDialogMode mode = FileDialogMode::Open;
    QString title = {};             // "Open" or "Save As" when empty
    QString defaultExtension = {};  // without the dot; given to a name that has none
    QString fileName = {};
    QString filter = {};         // "Name (*.a)|*.a;*.b|All Files (*.*)|*.*||"
    QString checkBoxLabel = {};  // no check box when empty
    QString folder = {};         // the folder used last when empty
    // Saving: the name that the chosen file will really take (for instance with the extension of the
    // chosen type), from the chosen path and type. The dialog asks before that file is replaced, and
    // stays open on No. Empty: the chosen path itself.
    std::function<QString(const QString& path, int filterIndex)> finalName = {};
};

struct FileChoice {
    QStringList paths;
    int filterIndex = 1;  // the chosen file type, counted from 1
    bool checked = false;
};

// The program's one dialog for opening and saving files. Interface thread only.
class CTsqFileDialog {
public:
    explicit CTsqFileDialog(FileRequest request, QWidget* owner = nullptr);

    // True when the user confirmed.
    bool DoModal();

    QString GetPathName() const { return choice_.paths.value(0); }
    const QStringList& GetPathNames() const { return choice_.paths; }
    QString GetFileName() const;
    QString GetFileExt() const;
    int GetFilterIndex() const { return choice_.filterIndex; }
    // Kept whether the dialog was confirmed or cancelled.
    bool IsChecked() const { return choice_.checked; }

private:
    FileRequest request_;
    QWidget* owner_;
    FileChoice choice_;
};

// Runs the dialog for one file; nothing when the user cancels.
std::optional<QString> AskForFile(QWidget* owner, FileRequest request);

// Nothing when the user cancels.
std::optional<QString> AskForFolder(QWidget* owner, const QString& title, const QString& start);

}  // namespace tamsor
