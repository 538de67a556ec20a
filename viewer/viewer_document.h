// The viewer's document: which file is shown, and whether it is a temporary report that must go once
// the viewer is done with it. No widgets. Interface thread only.
#pragma once

#include <QString>
#include <functional>

namespace tamsor::viewer {

// Shows the file at a path; false when it cannot be read.
using DocumentLoader = std::function<bool(const QString& path)>;

class CTsqViewerDoc {
public:
    // The keep flag belongs to the main frame, which outlives the document.
    explicit CTsqViewerDoc(bool& keepFlag) : keep_(keepFlag) {}

    const QString& GetPathName() const { return path_; }
    bool IsTemporary() const { return !temporaryPath_.isEmpty() && temporaryPath_ == path_; }

    bool OnNewDocument();
    // Shows another file. The one shown so far goes, if it was temporary and not kept, only once the new
    // one has opened; a failed open changes nothing.
    bool OnOpenDocument(const QString& path, const DocumentLoader& load);
    // The file shown now is the report that the analyzer handed over with "/temp".
    void MarkTemporary() { temporaryPath_ = path_; }
    void OnCloseDocument() { DeleteTemporaryFile(); }
    void DeleteTemporaryFile();

    // The name that Save As proposes: the file's own name, with ".htm" when it has no extension.
    QString ProposedSaveName() const;
    // The temporary report moves to the target; any other file is copied, so that what the user opened
    // stays where it was. A file of the target's name is replaced only once the new one is complete.
    // False, with the reason, when it failed; then both files are as they were.
    bool OnSaveDocument(const QString& target, QString* error = nullptr);

    void OnKeepFile() { keep_ = !keep_; }

    static QString WithExtension(const QString& path);

private:
    bool& keep_;
    QString path_;
    QString temporaryPath_;
    bool noFileYet_ = true;
};

}  // namespace tamsor::viewer
