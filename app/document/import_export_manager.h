// Loads the import/export plug-ins and finds the reader for a file. Whatever a plug-in does wrong is
// reported and costs that one operation. Interface thread only.
#pragma once

#include <QStringList>
#include <map>
#include <memory>
#include <vector>

#include "app/document/import_export_plugin.h"

namespace tamsor {

// Whether the file's extension is one of those that the program reads by itself.
bool IsBuiltInImportType(const QString& path);

class CImportExportManager {
public:
    // "ExtensionDlls" beside the program.
    static QString DefaultFolder();

    // Import objects must be gone before the manager is.
    explicit CImportExportManager(const QString& folder = DefaultFolder());

    // Entries for a file dialog's filter, each "|Name (*.abc)|*.abc". The two operations that create
    // import objects know the formats found by the last BuildImportFilter.
    QStringList BuildImportFilter();
    QStringList BuildExportFilter() const;

    // Null when no plug-in reads the file, as for the built-in type.
    std::unique_ptr<CImportObject> CreateImportObjectForFile(const QString& path) const;
    std::unique_ptr<CImportObject> CreateImportObjectByName(const QString& entry) const;

private:
    struct LibraryCloser {
        void operator()(void* library) const;
    };
    struct ImportExportPlugin {
        QString path;
        std::unique_ptr<void, LibraryCloser> library;
        CImportExportFactory* factory = nullptr;
    };
    using FormatMap = std::map<QString, const FileFormat*>;

    void LoadPlugin(const QString& path);
    std::unique_ptr<CImportObject> CreateImportObject(const FileFormat* format) const;

    std::vector<ImportExportPlugin> plugins_;
    FormatMap formatsByEntry_;
    FormatMap formatsByPattern_;
};

}  // namespace tamsor
