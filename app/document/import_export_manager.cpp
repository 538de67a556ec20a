#include "app/document/import_export_manager.h"

#include <dlfcn.h>

#include <QDir>
#include <cstring>

#include "app/widgets/message_box.h"
#include "app/widgets/qt_conversions.h"
#include "engine/base/user_folders.h"

namespace tamsor {
namespace {

// A box without an icon.
void ShowPlain(const QString& text) {
    Ask(nullptr, {text, MessageIcon::None});
}

// The loader has no error numbers; this is the status with which it ends a program that lacks a symbol.
constexpr int kSymbolNotFound = 127;

// The plug-in's answer, or an empty one when it throws.
template <class Call>
auto Guarded(const char* doing, const QString& path, Call call) -> decltype(call()) {
    try {
        return call();
    } catch (...) {
        ShowWarning(nullptr, QString("Fatal error %1 from dll: %2").arg(doing, path));
        return {};
    }
}

QString FieldText(const char (&field)[FileFormat::kTextSize]) {
    return ToQString({field, strnlen(field, sizeof field)});
}

QString FilterEntry(const FileFormat& format, const QString& patterns) {
    return QString("|%1 (%2)|%2").arg(FieldText(format.name).replace('|', ' '), patterns);
}

QString PatternOf(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf('.');
    return '*' + (dot < 0 ? QString() : name.mid(dot));
}

}  // namespace

bool IsBuiltInImportType(const QString& path) {
    const QString pattern = PatternOf(path).toLower();
    return pattern == "*.cap" || pattern == "*.pcap" || pattern == "*.pcapng";
}

void CImportExportManager::LibraryCloser::operator()(void* library) const {
    dlclose(library);
}

QString CImportExportManager::DefaultFolder() {
    return PathToQString(ProgramFolder() / "ExtensionDlls");
}

CImportExportManager::CImportExportManager(const QString& folder) {
    for (const QFileInfo& file : QDir(folder).entryInfoList({"*.so"}, QDir::Files, QDir::Name)) {
        LoadPlugin(file.absoluteFilePath());
    }
}

void CImportExportManager::LoadPlugin(const QString& path) {
    ImportExportPlugin plugin{path};
    plugin.library.reset(dlopen(ToPath(path).c_str(), RTLD_NOW | RTLD_LOCAL));
    if (!plugin.library) {
        ShowPlain("Failed to load dll: " + path);
        return;
    }
    const auto getFactory =
        reinterpret_cast<decltype(&GetFactory)>(dlsym(plugin.library.get(), "GetFactory"));
    if (!getFactory) {
        ShowPlain(QString("Error: %1, getting class factory funtion pointer from dll: %2\nUnloading module.")
                      .arg(QString::number(kSymbolNotFound), path));
        return;
    }
    plugin.factory = Guarded("getting class factory", path, getFactory);
    if (plugin.factory) {
        plugins_.push_back(std::move(plugin));
    }
}

QStringList CImportExportManager::BuildImportFilter() {
    formatsByEntry_.clear();
    formatsByPattern_.clear();
    QStringList entries;
    for (const ImportExportPlugin& plugin : plugins_) {
        const auto getFormats = [&] { return plugin.factory->GetImportFormats(); };
        for (const FileFormat& format : Guarded("retrieving import formats", plugin.path, getFormats)) {
            for (const QString& pattern : FieldText(format.extensions).split('|', Qt::SkipEmptyParts)) {
                entries << FilterEntry(format, pattern);
                formatsByEntry_[entries.last()] = &format;
                formatsByPattern_[pattern] = &format;
            }
        }
    }
    return entries;
}

QStringList CImportExportManager::BuildExportFilter() const {
    QStringList entries;
    for (const ImportExportPlugin& plugin : plugins_) {
        const auto getFormats = [&] { return plugin.factory->GetExportFormats(); };
        for (const FileFormat& format : Guarded("retrieving export formats", plugin.path, getFormats)) {
            entries << FilterEntry(format, FieldText(format.extensions));
        }
    }
    return entries;
}

std::unique_ptr<CImportObject> CImportExportManager::CreateImportObjectForFile(const QString& path) const {
    if (!IsBuiltInImportType(path)) {
        const QString pattern = PatternOf(path);
        for (const QString& key : {pattern, pattern.toUpper(), pattern.toLower()}) {
            if (const auto found = formatsByPattern_.find(key); found != formatsByPattern_.end()) {
                return CreateImportObject(found->second);
            }
        }
    }
    return CreateImportObject(nullptr);
}

std::unique_ptr<CImportObject> CImportExportManager::CreateImportObjectByName(const QString& entry) const {
    const auto found = formatsByEntry_.find(entry);
    return CreateImportObject(found != formatsByEntry_.end() ? found->second : nullptr);
}

std::unique_ptr<CImportObject> CImportExportManager::CreateImportObject(const FileFormat* format) const {
    for (const ImportExportPlugin& plugin : plugins_) {
        const auto create = [&] { return plugin.factory->CreateImportObject(format); };
        if (CImportObject* object = Guarded("creating import object", plugin.path, create)) {
            return std::unique_ptr<CImportObject>(object);
        }
    }
    return nullptr;
}

}  // namespace tamsor
