#include "app/document/filter_recent_list.h"

#include <QFileInfo>
#include <utility>

#include "app/widgets/qt_conversions.h"
#include "engine/base/registry_key.h"

namespace tamsor {
namespace {

std::string EntryName(qsizetype index) {
    return "File" + std::to_string(index + 1);
}

}  // namespace

CFilterRecentList::CFilterRecentList(std::string section) : section_(std::move(section)) {
    CRegistryKey key;
    if (!key.Open(section_, RegistryAccess::ReadOnly)) {
        return;
    }
    for (qsizetype i = 0; i < kSize; ++i) {
        const QString file = ToQString(key.QueryString(EntryName(i)).value_or("")).trimmed();
        if (!file.isEmpty() && !files_.contains(file)) {
            files_ << file;
        }
    }
}

void CFilterRecentList::Add(const QString& path) {
    const QString file = QFileInfo(path).absoluteFilePath();
    files_.removeAll(file);
    files_.prepend(file);
    files_ = files_.mid(0, kSize);
}

QString CFilterRecentList::GetLastFolder() const {
    return files_.isEmpty() ? QString() : QFileInfo(files_.front()).absolutePath();
}

void CFilterRecentList::Write() const {
    CRegistryKey key;
    if (!key.Create(section_)) {
        return;
    }
    for (qsizetype i = 0; i < kSize; ++i) {
        if (i < files_.size()) {
            key.SetString(EntryName(i), files_[i].toStdString());
        } else {
            key.DeleteValue(EntryName(i));
        }
    }
}

}  // namespace tamsor
