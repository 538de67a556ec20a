#include "app/settings/store/preference_group.h"

#include <QtEndian>

#include "engine/base/registry_key.h"

namespace tamsor {

namespace {

constexpr std::size_t kWidthSize = sizeof(qint32);

ColumnWidths UnpackWidths(std::span<const std::uint8_t> bytes) {
    ColumnWidths widths(bytes.size() / kWidthSize);
    for (std::size_t i = 0; i < widths.size(); ++i) {
        widths[i] = qFromLittleEndian<qint32>(&bytes[i * kWidthSize]);
    }
    return widths;
}

std::vector<std::uint8_t> PackWidths(const ColumnWidths& widths) {
    std::vector<std::uint8_t> bytes(widths.size() * kWidthSize);
    for (std::size_t i = 0; i < widths.size(); ++i) {
        qToLittleEndian<qint32>(widths[i], &bytes[i * kWidthSize]);
    }
    return bytes;
}

}  // namespace

void CPreferenceValue::Read(const CRegistryKey& key) const {
    if (const auto* text = std::get_if<std::string*>(&member_)) {
        **text = key.QueryString(name_).value_or(**text);
    } else if (const auto* widths = std::get_if<ColumnWidths*>(&member_)) {
        if (const auto bytes = key.QueryBinary(name_); bytes && !bytes->empty()) {
            **widths = UnpackWidths(*bytes);
        }
    } else if (const auto stored = key.QueryDword(name_)) {
        std::get<Number>(member_).set(*stored);
    }
}

void CPreferenceValue::Write(CRegistryKey& key) const {
    if (const auto* text = std::get_if<std::string*>(&member_)) {
        key.SetString(name_, **text);
    } else if (const auto* widths = std::get_if<ColumnWidths*>(&member_)) {
        key.SetBinary(name_, PackWidths(**widths));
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
