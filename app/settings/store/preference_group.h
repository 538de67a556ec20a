// A set of settings that is loaded and saved together. Interface thread only.
//
// Values are plain public members. Whoever changes some calls Save, which emits Changed; a window follows a
// group with connect(&thePreferences().frameList, &CPreferenceGroup::Changed, ...).
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tamsor {

class CRegistryKey;

inline constexpr std::string_view kOptionsKey = R"(Software\Vantrel\Tamsorix\Options)";

// Bounds the stored length of a list, so that a damaged number cannot hold up the start.
inline constexpr std::uint32_t kMaxStoredCount = 10000;

// 0x00BBGGRR.
using StoredColor = std::uint32_t;
using ColumnWidths = std::vector<int>;

// Ties a member to the name that it is stored under.
class CPreferenceValue {
public:
    CPreferenceValue(std::string name, std::string* text) : name_(std::move(name)), member_(text) {}
    CPreferenceValue(std::string name, ColumnWidths* widths) : name_(std::move(name)), member_(widths) {}
    // Numbers, flags and enumerations are stored as 32 bits. A narrower member takes the low bits, and a
    // flag is set by any number but 0.
    template <class T>
    CPreferenceValue(std::string name, T* number)
        : name_(std::move(name)),
          member_(Number{[number] { return static_cast<std::uint32_t>(*number); },
                         [number](std::uint32_t stored) { *number = static_cast<T>(stored); }}) {}

    void Read(const CRegistryKey& key) const;
    void Write(CRegistryKey& key) const;

private:
    struct Number {
        std::function<std::uint32_t()> get;
        std::function<void(std::uint32_t)> set;
    };

    std::string name_;
    std::variant<std::string*, ColumnWidths*, Number> member_;
};
using PreferenceValues = std::vector<CPreferenceValue>;

// Widths are stored as one binary value of 32-bit little-endian numbers. Reading appends what is stored,
// and is false when the value is missing or empty; a remainder of fewer than four bytes is ignored.
bool WriteUIntArray(CRegistryKey& key, std::string_view name, const ColumnWidths& widths);
bool ReadUIntArray(const CRegistryKey& key, std::string_view name, ColumnWidths& widths);

// A value that is missing or unreadable leaves its member alone.
void ReadValues(std::string_view keyPath, const PreferenceValues& values);
bool WriteValues(std::string_view keyPath, const PreferenceValues& values);

class CPreferenceGroup : public QObject {
    Q_OBJECT

public:
    virtual void Load() = 0;
    virtual void SetDefaults() = 0;

    // Stores the values and emits Changed. False when they could not be stored.
    bool Save();
    // Stores the values at exit, when no window is left to be told.
    virtual void SaveQuietly() { Store(); }

    const std::string& GetKeyPath() const { return keyPath_; }

signals:
    void Changed();

protected:
    explicit CPreferenceGroup(std::string_view keyPath) : keyPath_(keyPath) {}

    virtual bool Store() = 0;

private:
    std::string keyPath_;
};

// A group whose values are the members of a struct, with its initialisers as their defaults.
template <class Settings>
class CValueGroup : public CPreferenceGroup, public Settings {
public:
    Settings& Values() { return *this; }
    const Settings& Values() const { return *this; }

    void Load() override {
        ReadValues(GetKeyPath(), Table());
        Publish();
    }
    void SetDefaults() override {
        Values() = Settings();
        Publish();
    }

protected:
    using CPreferenceGroup::CPreferenceGroup;

    bool Store() override {
        Publish();
        return WriteValues(GetKeyPath(), Table());
    }

    // The values in the group's own key.
    virtual PreferenceValues Table() = 0;
    // Gives the engine its copy of the values, whenever they are loaded, reset or saved.
    virtual void Publish() {}
};

}  // namespace tamsor
