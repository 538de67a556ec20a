#include "app/document/filter_sets.h"

#include <QFileInfo>

#include "app/widgets/message_box.h"
#include "app/widgets/qt_conversions.h"
#include "app/widgets/tsq_file_dialog.h"
#include "engine/capture/files/file_error.h"
#include "engine/capture/filter/filter_files.h"
#include "engine/layers/filter/event_field_table.h"
#include "engine/layers/protocol_extension_manager.h"

namespace tamsor {
namespace {

struct FilterFileType {
    const char* noun;
    const char* extension;
};

constexpr FilterFileType kCaptureFilterType = {"Capture Filter", "cft"};
constexpr FilterFileType kDisplayFilterType = {"Display Filter", "dft"};

std::optional<QString> AskForFilterFile(QWidget* owner, FileDialogMode mode, const FilterFileType& type,
                                        const QString& folder) {
    return AskForFile(owner,
                      {.mode = mode,
                       .title = QString(mode == FileDialogMode::Save ? "Save " : "Open ") + type.noun,
                       .defaultExtension = type.extension,
                       .filter = QString("Tamsorix %1 Files (*.%2)|*.%2||").arg(type.noun, type.extension),
                       .folder = folder});
}

template <class Set, class Write>
bool SaveFilterFile(QWidget* owner, const FilterFileType& type, Set& set, const QString& folder,
                    Write write) {
    const auto path = AskForFilterFile(owner, FileDialogMode::Save, type, folder);
    if (!path) {
        return false;
    }
    if (!write(ToPath(*path))) {
        ReportFileError(FileErrorCode::UnableToSave);
        return false;
    }
    set.name = QFileInfo(*path).fileName();
    set.path = QFileInfo(*path).absoluteFilePath();
    return true;
}

template <class Set>
bool ConfirmIfEmpty(QWidget* owner, const Set& set, const char* noun, const char* verb) {
    if (!set.IsEnabled() || !set.GetGroups().empty()) {
        return true;
    }
    return AskYesNo(owner, QString("You are enabling a %1, without any selected items.\n"
                                   "Nothing will ever be %2. Are you sure you want to do this?")
                               .arg(noun, verb));
}

QString GroupName(FilterProtocolId protocol) {
    const int extensionIndex = static_cast<int>(protocol) - static_cast<int>(FilterProtocolId::Extension);
    if (extensionIndex < 0) {
        return ToQString(GetFilterProtocolName(protocol));
    }
    const ExtensionProtocolEntry* entry = CProtocolExtensionManager::Instance().GetProtocol(extensionIndex);
    return entry ? ToQString(entry->name) : QString();
}

template <class Set>
QString Summarize(const Set& set) {
    if (!set.IsEnabled()) {
        return {};
    }
    QStringList names;
    for (const auto& [protocol, group] : set.GetGroups()) {
        names << GroupName(protocol);
    }
    names.removeAll(QString());
    return names.isEmpty() ? "Nothing Selected!" : names.join(',');
}

}  // namespace

std::optional<CaptureFilterSet> OpenCaptureFilterFile(QWidget* owner, const QString& folder) {
    const auto path = AskForFilterFile(owner, FileDialogMode::Open, kCaptureFilterType, folder);
    if (!path) {
        return std::nullopt;
    }
    const auto file = ReadCaptureFilterFile(ToPath(*path));
    if (!file) {
        ReportFileError(FileErrorCode::UnableToLoad);
        return std::nullopt;
    }
    return CaptureFilterSet{QFileInfo(*path).fileName(), QFileInfo(*path).absoluteFilePath(), file->filter,
                            file->trigger};
}

std::optional<DisplayFilterSet> OpenDisplayFilterFile(QWidget* owner, const QString& folder) {
    const auto path = AskForFilterFile(owner, FileDialogMode::Open, kDisplayFilterType, folder);
    return path ? LoadDisplayFilterFile(*path) : std::nullopt;
}

std::optional<DisplayFilterSet> LoadDisplayFilterFile(const QString& path) {
    const auto filter = ReadDisplayFilterFile(ToPath(path));
    if (!filter) {
        ReportFileError(FileErrorCode::UnableToLoad);
        return std::nullopt;
    }
    return DisplayFilterSet{QFileInfo(path).fileName(), QFileInfo(path).absoluteFilePath(), *filter};
}

bool SaveCaptureFilterFile(QWidget* owner, CaptureFilterSet& set, const QString& folder) {
    return SaveFilterFile(owner, kCaptureFilterType, set, folder, [&](const std::filesystem::path& path) {
        return WriteCaptureFilterFile(path, set.filter, set.trigger);
    });
}

bool SaveDisplayFilterFile(QWidget* owner, DisplayFilterSet& set, const QString& folder) {
    return SaveFilterFile(owner, kDisplayFilterType, set, folder, [&](const std::filesystem::path& path) {
        return WriteDisplayFilterFile(path, set.filter);
    });
}

bool ConfirmEmptyFilters(QWidget* owner, const CaptureFilterSet& set) {
    return ConfirmIfEmpty(owner, set.filter, "Capture filter", "captured") &&
           ConfirmIfEmpty(owner, set.trigger, "Trigger", "captured");
}

bool ConfirmEmptyFilters(QWidget* owner, const DisplayFilterSet& set) {
    return ConfirmIfEmpty(owner, set.filter, "Display filter", "displayed");
}

QString SummarizeProtocols(const CFilterSet& set) {
    return Summarize(set);
}

QString SummarizeProtocols(const CTriggerSet& set) {
    return Summarize(set);
}

}  // namespace tamsor
