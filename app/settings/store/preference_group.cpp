#include "app/settings/store/preference_group.h"

#include <QtEndian>

#include "engine/base/registry_key.h"

namespace tamsor {

namespace {

constexpr std::size_t kWidthSize = sizeof(qint32);

}  // namespace

bool WriteUIntArray(CRegistryKey& key, std::string_view name, const ColumnWidths& widths) {
    std::vector<std::uint8_t> bytes(widths.size() * kWidthSize);
    for (std::size_t i = 0; i < widths.size(); ++i) {
        qToLittleEndian<qint32>(widths[i], &bytes[i * kWidthSize]);
    }
    return key.SetBinary(name, bytes);
}

bool ReadUIntArray(const CRegistryKey& key, std::string_view name, ColumnWidths& widths) {
    const auto bytes = key.QueryBinary(name);
    if (!bytes || bytes->empty()) {
        return false;
    }
    for (std::size_t offset = 0; offset + kWidthSize <= bytes->size(); offset += kWidthSize) {
        widths.push_back(qFromLittleEndian<qint32>(&(*bytes)[offset]));
    }
    return true;
}

void CPreferenceValue::Read(const CRegistryKey& key) const {
    if (const auto* text = std::get_if<std::string*>(&member_)) {
        **text = key.QueryString(name_).value_or(**text);
    } else if (const auto* widths = std::get_if<ColumnWidths*>(&member_)) {
        // A missing value leaves the default widths in place.
        if (ColumnWidths stored; ReadUIntArray(key, name_, stored)) {
            **widths = std::move(stored);
        }
    } else if (const auto stored = key.QueryDword(name_)) {
        std::get<Number>(member_).set(*stored);
    }
}

void CPreferenceValue::Write(CRegistryKey& key) const {
    if (const auto* text = std::get_if<std::string*>(&member_)) {
        key.SetString(name_, **text);
    } else if (const auto* widths = std::get_if<ColumnWidths*>(&member_)) {
        WriteUIntArray(key, name_, **widths);
    } else {
        key.SetDword(name_, std::get<Number>(member_).get());
    }
}

void ReadValues(std::string_view keyPath, const PreferenceValues& values) {
    if (CRegistryKey key; key.Open(keyPath, RegistryAccess::ReadOnly)) {
        for (const CPreferenceValue& value : values) {
            value.Read(key);
        }
    }
}

bool WriteValues(std::string_view keyPath, const PreferenceValues& values) {
    CRegistryKey key;
    if (!key.Create(keyPath)) {
        return false;
    }
    for (const CPreferenceValue& value : values) {
        value.Write(key);
    }
    return key.Close();
}

bool CPreferenceGroup::Save() {
    const bool stored = Store();
    emit Changed();
    return stored;
}

}  // namespace tamsor
