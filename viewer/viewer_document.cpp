/*
 * Keeps track of the file shown and decides what happens to it on disk. A file is deleted only
 * while its path equals the marked temporary path and the shared keep flag is false. Opening and
 * saving do the step that can fail first and change path, mark and flag afterwards, so a failure
 * leaves the document as it was.
 */
#include "viewer/viewer_document.h"

#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace tamsor::viewer {
namespace {

namespace fs = std::filesystem;

constexpr char kExtension[] = ".htm";

fs::path ToPath(const QString& path) {
    return fs::path(path.toStdString());
}

// Also false when the two cannot be compared, for example because the target does not exist yet; a
// save then goes ahead.
bool SameFile(const fs::path& first, const fs::path& second) {
    std::error_code error;
    return fs::equivalent(first, second, error);
}

QString Describe(const std::error_code& error) {
    return QString::fromStdString(error.message());
}

// Copies beside the target first and renames over it, so a failure leaves the target as it was.
bool CopyOver(const fs::path& source, const fs::path& target, std::error_code& error) {
    fs::path partial = target;
    partial += ".partial";
    fs::copy_file(source, partial, fs::copy_options::overwrite_existing, error);
    if (!error) {
        fs::rename(partial, target, error);
    }
    if (error) {
        std::error_code ignored;
        fs::remove(partial, ignored);
        return false;
    }
    return true;
}

bool MoveOver(const fs::path& source, const fs::path& target, std::error_code& error) {
    fs::rename(source, target, error);
    // A rename cannot cross file systems; that one error leads to a copy followed by removing the
    // source. Success and other errors return here.
    if (error != std::errc::cross_device_link) {
        return !error;
    }
    error.clear();
    if (!CopyOver(source, target, error)) {
        return false;
    }
    // The target is complete by now, so a source that cannot be removed does not make the move
    // fail.
    std::error_code ignored;
    fs::remove(source, ignored);
    return true;
}

}  // namespace

QString CTsqViewerDoc::WithExtension(const QString& path) {
    // A dot in a folder name does not count: "/a.b/report" becomes "/a.b/report.htm".
    return QFileInfo(path).fileName().contains('.') ? path : path + kExtension;
}

bool CTsqViewerDoc::OnNewDocument() {
    path_.clear();
    // An empty start counts as a document, so the first file opened after it sets the keep flag.
    noFileYet_ = false;
    return true;
}

bool CTsqViewerDoc::OnOpenDocument(const QString& path, const DocumentLoader& load) {
    if (!load(path)) {
        return false;
    }
    const bool sameFile = !path_.isEmpty() && SameFile(ToPath(path_), ToPath(path));
    if (!sameFile) {
        // Must run while path_ still names the old file, because IsTemporary compares against it.
        DeleteTemporaryFile();
    }
    temporaryPath_.clear();
    if (!noFileYet_) {
        keep_ = true;  // a file opened from within the viewer is never temporary
    }
    noFileYet_ = false;
    path_ = path;
    return true;
}

void CTsqViewerDoc::DeleteTemporaryFile() {
    if (noFileYet_ || keep_ || !IsTemporary()) {
        return;
    }
    std::error_code ignored;
    fs::remove(ToPath(temporaryPath_), ignored);
    temporaryPath_.clear();
}

QString CTsqViewerDoc::ProposedSaveName() const {
    return WithExtension(QFileInfo(path_).fileName());
}

bool CTsqViewerDoc::OnSaveDocument(const QString& chosen, QString* error) {
    const QString target = WithExtension(chosen);
    const fs::path source = ToPath(path_);
    const fs::path destination = ToPath(target);
    std::error_code failure;
    // Saving a file onto itself skips the transfer, but still ends the temporary state below, so
    // the report then stays on close.
    if (!SameFile(source, destination)) {
        const bool done =
            IsTemporary() ? MoveOver(source, destination, failure) : CopyOver(source, destination, failure);
        if (!done) {
            if (error) {
                *error = Describe(failure);
            }
            return false;
        }
    }
    if (IsTemporary()) {
        temporaryPath_.clear();
    }
    path_ = target;
    keep_ = true;
    return true;
}

}  // namespace tamsor::viewer
