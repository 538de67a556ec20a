#include "app/document/capture_loader.h"

#include <QDir>
#include <QFileInfo>
#include <exception>
#include <utility>

#include "app/document/capture_saver.h"
#include "app/document/tamsor_ux_doc.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "app/widgets/message_box.h"
#include "app/widgets/qt_conversions.h"
#include "app/widgets/tsq_file_dialog.h"

namespace tamsor {

struct CCaptureLoader::Operation {
    const char* verb;
    const char* status;
    bool addsRecentSet;
};

namespace {

// A box without an icon.
void ShowPlain(const QString& text) {
    Ask(nullptr, {text, MessageIcon::None});
}

constexpr char kMergeLabel[] = "Merge file with current data";
constexpr char kAllFilesType[] = "All Files (*.*)|*.*||";
constexpr char kBuiltInType[] = "All CAP Files (*.cap)|*.cap;*.pcap;*.pcapng";
constexpr int kFirstPluginTypeIndex = 2;
constexpr qsizetype kMaxListedFiles = 10;

LoadMode ModeOf(const CTsqFileDialog& dialog) {
    return dialog.IsChecked() ? LoadMode::Merge : LoadMode::Append;
}

std::vector<std::filesystem::path> AbsolutePaths(const QStringList& paths) {
    std::vector<std::filesystem::path> absolute;
    for (const QString& path : paths) {
        absolute.push_back(ToPath(QFileInfo(path).absoluteFilePath()));
    }
    return absolute;
}

bool AllFilesExist(QStringList paths) {
    paths.removeIf([](const QString& path) { return QFileInfo::exists(path); });
    if (!paths.isEmpty()) {
        ShowWarning(nullptr,
                    "Unable to find the selected files, loading will not continue.\n\n"
                    "The following files were not found:\n\n" +
                        paths.join('\n') + '\n');
    }
    return paths.isEmpty();
}

void ReportFailedFiles(const QString& verb, const QStringList& paths) {
    ShowPlain("Unable to " + verb + " the following files\n\n" + paths.mid(0, kMaxListedFiles).join('\n') +
              (paths.size() > kMaxListedFiles ? "\n...\n" : "\n") +
              "\nPlease make sure the files are of the correct format.");
}

bool ConfigureImportObject(const QString& path, CImportObject* object) {
    const QString ending = ":\n\n" + path + "\n\nImport operation has been aborted.";
    if (!object) {
        if (!IsBuiltInImportType(path)) {
            ShowWarning(nullptr, "No Import Object associated with" + ending);
        }
        return IsBuiltInImportType(path);
    }
    try {
        return object->Configure(ToPath(path).c_str());
    } catch (...) {
        ShowWarning(nullptr, "Fatal error configuring Import Object for" + ending);
        return false;
    }
}

}  // namespace

CCaptureLoader::CCaptureLoader(CTamsorUxDoc& document, CCaptureSaver& saver, const QString& pluginFolder)
    : document_(document), saver_(saver), plugins_(pluginFolder) {}

void CCaptureLoader::Open() {
    CTsqFileDialog dialog({.mode = FileDialogMode::OpenMany,
                           .filter = QString(CTamsorUxDoc::kFileType) + kAllFilesType,
                           .checkBoxLabel = kMergeLabel});
    if (dialog.DoModal()) {
        LoadFiles(dialog.GetPathNames(), ModeOf(dialog));
    }
}

void CCaptureLoader::Import() {
    const QStringList entries = plugins_.BuildImportFilter();
    CTsqFileDialog dialog({.mode = FileDialogMode::OpenMany,
                           .title = "Import",
                           .filter = kBuiltInType + entries.join(QString()) + '|' + kAllFilesType,
                           .checkBoxLabel = kMergeLabel});
    if (!dialog.DoModal()) {
        return;
    }
    const QString chosenEntry = entries.value(dialog.GetFilterIndex() - kFirstPluginTypeIndex);
    if (auto objects = ChooseImportObjects(dialog.GetPathNames(), chosenEntry)) {
        ImportFiles(dialog.GetPathNames(), std::move(*objects), ModeOf(dialog));
    }
}

bool CCaptureLoader::OnOpenDocument(const QString& path, ForeignOpen foreignOpen) {
    if (document_.IsBusy() || !AllFilesExist({path})) {
        return false;
    }
    if (foreignOpen == ForeignOpen::Allowed && QFileInfo(path).suffix() != CTamsorUxDoc::kExtension) {
        plugins_.BuildImportFilter();
        if (auto objects = ChooseImportObjects({path})) {
            return ImportFiles({path}, std::move(*objects), LoadMode::Append);
        }
    }
    return LoadFiles({path});
}

bool CCaptureLoader::ImportFileList(const QStringList& paths) {
    plugins_.BuildImportFilter();
    auto objects = ChooseImportObjects(paths);
    return objects && ImportFiles(paths, std::move(*objects), LoadMode::Append);
}

std::optional<ImportObjectList> CCaptureLoader::ChooseImportObjects(const QStringList& paths,
                                                                    const QString& entry) const {
    ImportObjectList objects;
    for (const QString& path : paths) {
        std::unique_ptr<CImportObject> object = plugins_.CreateImportObjectForFile(path);
        if (!object && !IsBuiltInImportType(path) && !entry.isEmpty()) {
            object = plugins_.CreateImportObjectByName(entry);
        }
        if (!ConfigureImportObject(path, object.get())) {
            return std::nullopt;
        }
        objects.push_back(std::move(object));
    }
    return objects;
}

bool CCaptureLoader::LoadFiles(const QStringList& paths, LoadMode mode) {
    return Read({"load", "Loading Capture...", true}, paths, mode,
                [&] { return OpenNativeFiles(AbsolutePaths(paths)); });
}

bool CCaptureLoader::ImportFiles(const QStringList& paths, ImportObjectList objects, LoadMode mode) {
    return Read({"import", "Importing Capture...", false}, paths, mode,
                [&] { return OpenImportFiles(AbsolutePaths(paths), std::move(objects)); });
}

bool CCaptureLoader::Read(const Operation& operation, const QStringList& paths, LoadMode mode,
                          const std::function<OpenedFiles()>& open) {
    if (paths.isEmpty() || document_.IsBusy() || !AllFilesExist(paths)) {
        return false;
    }
    // Before the files are opened, because the save may replace one of them.
    if (mode != LoadMode::Merge && !saver_.SaveModified()) {
        return false;
    }
    try {
        OpenedFiles opened = open();
        if (opened.code != FileErrorCode::None) {
            return false;
        }
        if (mode == LoadMode::Merge) {
            document_.ClearViews();
        } else {
            document_.Clear();
            SetTitleFromFiles(paths, operation.addsRecentSet);
        }
        document_.ApplyCaptureFilters();
        document_.RunFileOperation(Activity::Loading, operation.status, [&] {
            CFrameDatabase::Instance().LoadOpenedFiles(std::move(opened), mode);
        });
        return true;
    } catch (const std::exception&) {
        ReportFailedFiles(operation.verb, paths);
        return false;
    }
}

void CCaptureLoader::SetTitleFromFiles(const QStringList& paths, bool addRecentSet) {
    const QFileInfo first(paths.front());
    const QString extension = first.fileName().mid(first.completeBaseName().size());
    const QString count = paths.size() > 1 ? QString(" (%1 files)").arg(paths.size()) : QString();
    const QString title = first.completeBaseName() + count;
    document_.SetName(title, first.absoluteDir().filePath(title + extension));
    if (addRecentSet) {
        thePreferences().recentFiles.AddEntry(title.toStdString(), AbsolutePaths(paths));
        thePreferences().recentFiles.Save();
    }
}

}  // namespace tamsor
