// One key of the user's settings: named values and subkeys, kept in an INI file in the config folder.
// An object belongs to one thread; any number of objects may be in use on different threads.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamsor {

inline constexpr std::string_view kProductKey = R"(Software\Vantrel\Tamsorix)";

enum class RegistryAccess { ReadWrite, ReadOnly };
enum class RegistryError { None, NotOpen, NotFound, WrongType, AccessDenied };

// Paths are separated by backslashes, and names ignore case. "Software\Vantrel\NAME" is the file NAME.ini;
// a path that begins otherwise lies below the product key, so "Options" is short for kProductKey\Options.
//
// Changes replace the file in one step when the key, and every key opened below it, has been closed.
class CRegistryKey {
public:
    CRegistryKey();
    ~CRegistryKey();
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    // Each of these replaces the key that was open. The parent may be this key itself, which then stays
    // open after a failure.
    bool Open(std::string_view path, RegistryAccess access = RegistryAccess::ReadWrite);
    bool Open(const CRegistryKey& parent, std::string_view path,
              RegistryAccess access = RegistryAccess::ReadWrite);
    bool Create(std::string_view path);
    bool Create(const CRegistryKey& parent, std::string_view path);

    // False when the changes could not be written.
    bool Close();

    bool IsOpen() const { return file_ != nullptr; }
    RegistryError GetLastError() const { return lastError_; }

    std::optional<std::string> QueryString(std::string_view name) const;
    std::optional<std::uint32_t> QueryDword(std::string_view name) const;
    std::optional<std::vector<std::uint8_t>> QueryBinary(std::string_view name) const;

    bool SetString(std::string_view name, std::string_view text);
    bool SetDword(std::string_view name, std::uint32_t number);
    bool SetBinary(std::string_view name, std::span<const std::uint8_t> bytes);

    bool DeleteValue(std::string_view name);
    // Deletes the subkey with everything below it.
    bool DeleteKey(std::string_view path);

    std::vector<std::string> EnumSubKeys() const;
    std::vector<std::string> EnumValues() const;

private:
    class CFile;
    enum class Disposition { OpenReadOnly, OpenReadWrite, Create };

    bool AttachAbsolute(std::string_view path, Disposition disposition);
    bool AttachBelow(const CRegistryKey& parent, std::string_view path, Disposition disposition);
    bool Attach(std::shared_ptr<CFile> file, const std::string& parentGroup,
                std::span<const std::string_view> names, Disposition disposition);
    bool CheckWritable() const;
    bool Report(RegistryError error) const;

    std::shared_ptr<CFile> file_;
    // The key's place in the file, spelled as it is there: empty, or ending in a slash.
    std::string group_;
    bool readOnly_ = false;
    mutable RegistryError lastError_ = RegistryError::None;
};

// Why the settings file of the product cannot be kept, as "path: reason"; nothing when it can.
std::optional<std::string> FindSettingsProblem(std::string_view product = "Tamsorix");

}  // namespace tamsor
