// The comma-separated files that hold the naming map, the merge rules and the lookup table.
#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tamsor {

class CCsvTableReader;

// One row, whose fields are taken by position whatever the header calls them.
class CMapRow {
public:
    CMapRow(const CCsvTableReader& table, std::size_t row) : table_(table), row_(row) {}

    std::string Text(std::size_t column) const;
    bool Flag(std::size_t column) const;

private:
    const CCsvTableReader& table_;
    std::size_t row_;
};

// False when the file cannot be read.
bool ReadMapFile(const std::filesystem::path& path, const std::function<void(const CMapRow&)>& takeRow);
// A failure is shown to the user.
bool WriteMapFile(const std::filesystem::path& path, std::string_view contents);

// The fields as one line that reads back as the same fields.
std::string FormatMapLine(std::initializer_list<std::string_view> fields);
inline std::string_view FlagText(bool flag) {
    return flag ? "1" : "0";
}

// "No Active Items", "1 Active Item", "2 Active Items".
std::string DescribeActiveCount(std::size_t count, std::string_view noun);

// A map's own file, beside the settings.
class CMapFile {
public:
    explicit CMapFile(std::string_view name);

    const std::filesystem::path& GetPath() const { return path_; }

    void Load(const std::function<void(const CMapRow&)>& takeRow);
    // A failure is shown to the user.
    bool Save(std::string_view contents);
    // Leaves alone a file that could not be loaded: the empty map is not what the user put there.
    void SaveQuietly(std::string_view contents) const;

private:
    std::filesystem::path path_;
    bool unreadable_ = false;
};

}  // namespace tamsor
