// The document's commands that read capture files. Files are opened before anything is given up, so a
// failure, which is reported, costs no frames. Interface thread only.
#pragma once

#include <QStringList>

#include "app/document/import_export_manager.h"
#include "engine/capture/frame_database.h"

namespace tamsor {

class CCaptureSaver;
class CTamsorUxDoc;

// Whether a file that is not named ".tsq" is imported rather than loaded.
enum class ForeignOpen { Refused, Allowed };

class CCaptureLoader {
public:
    CCaptureLoader(CTamsorUxDoc& document, CCaptureSaver& saver,
                   const QString& pluginFolder = CImportExportManager::DefaultFolder());

    void Open();
    void Import();

    // Each answers whether reading began. None does while the document is busy.
    bool OnOpenDocument(const QString& path, ForeignOpen foreignOpen);
    bool LoadFiles(const QStringList& paths, LoadMode mode = LoadMode::Append);
    bool ImportFileList(const QStringList& paths);

private:
    struct Operation;

    // One configured object for each file, null for the built-in type; nothing when a file has no reader.
    // Files whose extension tells nothing are read in the format of the filter entry, if there is one.
    std::optional<ImportObjectList> ChooseImportObjects(const QStringList& paths,
                                                        const QString& entry = {}) const;
    bool ImportFiles(const QStringList& paths, ImportObjectList objects, LoadMode mode);
    bool Read(const Operation& operation, const QStringList& paths, LoadMode mode,
              const std::function<OpenedFiles()>& open);
    void SetTitleFromFiles(const QStringList& paths, bool addRecentSet);

    CTamsorUxDoc& document_;
    CCaptureSaver& saver_;
    CImportExportManager plugins_;
};

}  // namespace tamsor
