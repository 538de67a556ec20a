#include "engine/base/registry_key.h"

#include <unistd.h>

#include <QFile>
#include <QSettings>
#include <algorithm>
#include <cerrno>
#include <mutex>
#include <system_error>

#include "engine/base/file_utilities.h"
#include "engine/base/user_folders.h"

namespace tamsor {

namespace {

// An INI file has no empty sections, so a key without values holds this one. No escaped name equals it.
const QLatin1String kPlaceholder("%");

// QSettings objects of one file share their data, and most operations here take several steps.
std::recursive_mutex fileMutex;
using FileLock = std::lock_guard<std::recursive_mutex>;

QString ToText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// QSettings reads both kinds of slash as separators, but a value's name may hold them.
QString Escape(std::string_view name) {
    return name.empty() ? "%00" : ToText(name).replace('%', "%25").replace('/', "%2F").replace('\\', "%5C");
}

std::vector<std::string> Unescape(const QStringList& storedNames) {
    std::vector<std::string> names;
    for (QString name : storedNames) {
        if (name != kPlaceholder) {
            name.replace("%00", "").replace("%2F", "/").replace("%5C", "\\").replace("%25", "%");
            names.push_back(name.toStdString());
        }
    }
    return names;
}

std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> names;
    while (!path.empty()) {
        const std::size_t end = std::min(path.find_first_of("\\/"), path.size());
        if (end > 0) {
            names.push_back(path.substr(0, end));
        }
        path.remove_prefix(std::min(end + 1, path.size()));
    }
    return names;
}

bool SameName(std::string_view left, std::string_view right) {
    return ToText(left).compare(ToText(right), Qt::CaseInsensitive) == 0;
}

QString StoredSpelling(const QStringList& storedNames, const QString& name) {
    const auto found = std::find_if(storedNames.begin(), storedNames.end(), [&](const QString& stored) {
        return stored.compare(name, Qt::CaseInsensitive) == 0;
    });
    return found != storedNames.end() ? *found : name;
}

QString FileName(std::string_view product) {
    const std::string name = UserConfigFolder() / (std::string(product) + ".ini");
    return QFile::decodeName(name.c_str());
}

}  // namespace

// The settings file, with the rules of the registry laid over QSettings.
class CRegistryKey::CFile {
public:
    explicit CFile(std::string_view product) : settings_(FileName(product), QSettings::IniFormat) {}

    bool IsWritable() const { return settings_.isWritable(); }

    bool Flush() {
        const FileLock lock(fileMutex);
        settings_.sync();
        return settings_.status() != QSettings::AccessError;
    }

    QStringList Values(const std::string& group) { return List(group, &QSettings::childKeys); }
    QStringList SubKeys(const std::string& group) { return List(group, &QSettings::childGroups); }
    bool Exists(const std::string& group) { return !Everything(group).isEmpty(); }

    std::string Resolve(std::string group, std::span<const std::string_view> names) {
        for (const std::string_view name : names) {
            group += StoredSpelling(SubKeys(group), Escape(name)).toStdString() + '/';
        }
        return group;
    }

    void KeepAlive(const std::string& group) {
        const FileLock lock(fileMutex);
        if (!Exists(group)) {
            settings_.setValue(ToText(group) + kPlaceholder, QString());
        }
    }

    QVariant Get(const std::string& group, std::string_view name) {
        const FileLock lock(fileMutex);
        return settings_.value(ValueKey(group, name));
    }

    void Set(const std::string& group, std::string_view name, const QVariant& value) {
        const FileLock lock(fileMutex);
        // An unchanged file is not written again.
        if (const QString key = ValueKey(group, name); settings_.value(key) != value) {
            settings_.setValue(key, value);
        }
        if (const QString placeholder = ToText(group) + kPlaceholder; settings_.contains(placeholder)) {
            settings_.remove(placeholder);
        }
    }

    bool RemoveValue(const std::string& group, std::string_view name) {
        const FileLock lock(fileMutex);
        const QString key = ValueKey(group, name);
        if (!settings_.contains(key)) {
            return false;
        }
        // QSettings takes a subkey of the same name along.
        QVariantMap subKey;
        for (const QString& below : Everything(key.toStdString())) {
            subKey[key + '/' + below] = settings_.value(key + '/' + below);
        }
        settings_.remove(key);
        for (auto entry = subKey.cbegin(); entry != subKey.cend(); ++entry) {
            settings_.setValue(entry.key(), entry.value());
        }
        KeepAlive(group);
        return true;
    }

    bool RemoveKey(const std::string& parent, std::span<const std::string_view> names) {
        const FileLock lock(fileMutex);
        const std::string group = Resolve(parent, names);
        const QStringList contents = Everything(group);
        if (names.empty() || contents.isEmpty()) {
            return false;
        }
        for (const QString& below : contents) {
            settings_.remove(ToText(group) + below);
        }
        KeepAlive(Resolve(parent, names.first(names.size() - 1)));
        return true;
    }

private:
    QStringList List(const std::string& group, QStringList (QSettings::*list)() const) {
        const FileLock lock(fileMutex);
        settings_.beginGroup(ToText(group));
        QStringList names = (settings_.*list)();
        settings_.endGroup();
        return names;
    }

    QStringList Everything(const std::string& group) { return List(group, &QSettings::allKeys); }

    QString ValueKey(const std::string& group, std::string_view name) {
        const QString exact = ToText(group) + Escape(name);
        return settings_.contains(exact) ? exact
                                         : ToText(group) + StoredSpelling(Values(group), Escape(name));
    }

    QSettings settings_;
};

CRegistryKey::CRegistryKey() = default;

CRegistryKey::~CRegistryKey() {
    Close();
}

bool CRegistryKey::Open(std::string_view path, RegistryAccess access) {
    const bool readOnly = access == RegistryAccess::ReadOnly;
    return AttachAbsolute(path, readOnly ? Disposition::OpenReadOnly : Disposition::OpenReadWrite);
}

bool CRegistryKey::Open(const CRegistryKey& parent, std::string_view path, RegistryAccess access) {
    const bool readOnly = access == RegistryAccess::ReadOnly;
    return AttachBelow(parent, path, readOnly ? Disposition::OpenReadOnly : Disposition::OpenReadWrite);
}

bool CRegistryKey::Create(std::string_view path) {
    return AttachAbsolute(path, Disposition::Create);
}

bool CRegistryKey::Create(const CRegistryKey& parent, std::string_view path) {
    return AttachBelow(parent, path, Disposition::Create);
}

bool CRegistryKey::AttachAbsolute(std::string_view path, Disposition disposition) {
    const FileLock lock(fileMutex);
    Close();
    std::vector<std::string_view> root = SplitPath(kProductKey);
    std::vector<std::string_view> names = SplitPath(path);
    if (names.size() >= root.size() && std::equal(root.begin(), root.end() - 1, names.begin(), SameName)) {
        if (const std::string_view product = names[root.size() - 1]; !SameName(product, root.back())) {
            root.back() = product;
        }
        names.erase(names.begin(), names.begin() + std::ssize(root));
    }
    return Attach(std::make_shared<CFile>(root.back()), {}, names, disposition);
}

bool CRegistryKey::AttachBelow(const CRegistryKey& parent, std::string_view path, Disposition disposition) {
    if (&parent != this) {
        Close();
    }
    if (!parent.IsOpen()) {
        return Report(RegistryError::NotOpen);
    }
    return Attach(parent.file_, parent.group_, SplitPath(path), disposition);
}

bool CRegistryKey::Attach(std::shared_ptr<CFile> file, const std::string& parentGroup,
                          std::span<const std::string_view> names, Disposition disposition) {
    const FileLock lock(fileMutex);
    std::string group = file->Resolve(parentGroup, names);
    if (disposition == Disposition::Create) {
        if (!file->IsWritable()) {
            return Report(RegistryError::AccessDenied);
        }
        file->KeepAlive(group);
    } else if (!file->Exists(group)) {
        return Report(RegistryError::NotFound);
    }
    file_ = std::move(file);
    group_ = std::move(group);
    readOnly_ = disposition == Disposition::OpenReadOnly;
    return Report(RegistryError::None);
}

bool CRegistryKey::Close() {
    const FileLock lock(fileMutex);
    const std::shared_ptr<CFile> file = std::move(file_);
    return file.use_count() != 1 || file->Flush() || Report(RegistryError::AccessDenied);
}

std::optional<std::string> CRegistryKey::QueryString(std::string_view name) const {
    if (!IsOpen()) {
        Report(RegistryError::NotOpen);
        return std::nullopt;
    }
    const QVariant value = file_->Get(group_, name);
    if (!Report(value.isValid() ? RegistryError::None : RegistryError::NotFound)) {
        return std::nullopt;
    }
    // A text with commas, typed into the file without quotes, comes back as a list.
    if (value.typeId() == QMetaType::QStringList) {
        return value.toStringList().join(',').toStdString();
    }
    return value.toByteArray().toStdString();
}

std::optional<std::uint32_t> CRegistryKey::QueryDword(std::string_view name) const {
    const std::optional<std::string> text = QueryString(name);
    if (!text) {
        return std::nullopt;
    }
    bool isNumber = false;
    const qlonglong number = ToText(*text).toLongLong(&isNumber);
    if (!isNumber || number < INT32_MIN || number > UINT32_MAX) {
        Report(RegistryError::WrongType);
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(number);
}

std::optional<std::vector<std::uint8_t>> CRegistryKey::QueryBinary(std::string_view name) const {
    const std::optional<std::string> bytes = QueryString(name);
    if (!bytes) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

bool CRegistryKey::SetString(std::string_view name, std::string_view text) {
    if (!CheckWritable()) {
        return false;
    }
    // File names need not be UTF-8; such a text is kept as bytes.
    const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    const QString unicode = ToText(text);
    file_->Set(group_, name, unicode.toUtf8() == bytes ? QVariant(unicode) : QVariant(bytes));
    return true;
}

bool CRegistryKey::SetDword(std::string_view name, std::uint32_t number) {
    return SetString(name, std::to_string(number));
}

bool CRegistryKey::SetBinary(std::string_view name, std::span<const std::uint8_t> bytes) {
    if (!CheckWritable()) {
        return false;
    }
    file_->Set(group_, name, QByteArray(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes)));
    return true;
}

bool CRegistryKey::DeleteValue(std::string_view name) {
    return CheckWritable() && (file_->RemoveValue(group_, name) || Report(RegistryError::NotFound));
}

bool CRegistryKey::DeleteKey(std::string_view path) {
    return CheckWritable() && (file_->RemoveKey(group_, SplitPath(path)) || Report(RegistryError::NotFound));
}

std::vector<std::string> CRegistryKey::EnumSubKeys() const {
    Report(IsOpen() ? RegistryError::None : RegistryError::NotOpen);
    return Unescape(IsOpen() ? file_->SubKeys(group_) : QStringList());
}

std::vector<std::string> CRegistryKey::EnumValues() const {
    Report(IsOpen() ? RegistryError::None : RegistryError::NotOpen);
    return Unescape(IsOpen() ? file_->Values(group_) : QStringList());
}

bool CRegistryKey::CheckWritable() const {
    if (!IsOpen()) {
        return Report(RegistryError::NotOpen);
    }
    return Report(readOnly_ ? RegistryError::AccessDenied : RegistryError::None);
}

bool CRegistryKey::Report(RegistryError error) const {
    lastError_ = error;
    return error == RegistryError::None;
}

std::optional<std::string> FindSettingsProblem(std::string_view product) {
    const std::filesystem::path folder = UserConfigFolder();
    const auto problem = [&](int error) {
        return folder.string() + ": " + std::generic_category().message(error);
    };
    std::error_code made;
    if (!std::filesystem::create_directories(folder, made) && made) {
        return problem(made.value());
    }
    // The file is replaced as a whole, so the folder must take new files.
    const std::filesystem::path trial = CreateUniqueFile(".settings", ".tmp", folder);
    if (trial.empty()) {
        return problem(errno);
    }
    ::unlink(trial.c_str());
    const std::filesystem::path file = folder / (std::string(product) + ".ini");
    if (::access(file.c_str(), F_OK) == 0 && ::access(file.c_str(), W_OK) != 0) {
        return file.string() + ": " + std::generic_category().message(errno);
    }
    return std::nullopt;
}

}  // namespace tamsor
