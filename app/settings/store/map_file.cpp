/*
 * Reads and writes small comma-separated tables. Reading parses the whole file and then passes
 * each row to a callback; writing takes finished text, built line by line with FormatMapLine, and
 * replaces the file atomically. CMapFile also remembers whether its file existed but could not be
 * read, so that a quiet save does not overwrite it.
 */
#include "app/settings/store/map_file.h"

#include "app/settings/store/csv_table_reader.h"
#include "engine/base/engine_host.h"
#include "engine/base/file_utilities.h"
#include "engine/base/user_folders.h"

namespace tamsor {

namespace fs = std::filesystem;

namespace {

void AppendField(std::string& line, std::string_view field) {
    // Quotes are doubled only inside a quoted field: a,"b becomes "a,""b", while a"b is written
    // unchanged.
    const bool quoted = field.starts_with('"') || field.find(',') != std::string_view::npos;
    const std::string_view quote = quoted ? "\"" : "";
    line += quote;
    for (const char character : field) {
        // Not even a quoted field continues on the next line.
        line += character == '\r' || character == '\n' ? ' ' : character;
        if (character == '"') {
            line += quote;
        }
    }
    line += quote;
}

}  // namespace

std::string CMapRow::Text(std::size_t column) const {
    return table_.GetField(row_, table_.GetHeaderName(column));
}

bool CMapRow::Flag(std::size_t column) const {
    return table_.GetNumber(row_, table_.GetHeaderName(column)) != 0;
}

bool ReadMapFile(const fs::path& path, const std::function<void(const CMapRow&)>& takeRow) {
    const std::optional<std::string> text = ReadWholeFile(path);
    if (!text) {
        return false;
    }
    CCsvTableReader table;
    table.ReadTable(*text);
    for (std::size_t row = 0; row < table.GetRowCount(); ++row) {
        // The row refers to the local table, so the callback must copy what it needs and not keep
        // the row.
        takeRow(CMapRow(table, row));
    }
    return true;
}

bool WriteMapFile(const fs::path& path, std::string_view contents) {
    const bool written = WriteFileAtomically(path, contents);
    if (!written) {
        CEngineHost::Current().ShowMessage("Error - Unable To Save File");
    }
    return written;
}

std::string FormatMapLine(std::initializer_list<std::string_view> fields) {
    std::string line;
    // Empty before the first field and a comma afterwards: the fields 1, a,b and an empty one give
    // 1,"a,b", with the last comma kept.
    std::string_view separator;
    for (const std::string_view field : fields) {
        line += separator;
        AppendField(line, field);
        separator = ",";
    }
    return line + "\r\n";
}

std::string DescribeActiveCount(std::size_t count, std::string_view noun) {
    return (count == 0 ? "No" : std::to_string(count)) + " Active " + std::string(noun) +
           (count == 1 ? "" : "s");
}

CMapFile::CMapFile(std::string_view name) : path_(UserConfigFolder() / name) {}

void CMapFile::Load(const std::function<void(const CMapRow&)>& takeRow) {
    std::error_code ignored;
    // A missing file is no failure, as there is nothing to protect. The link itself is examined,
    // not its target, so a dangling link counts as unreadable, as does a path whose status cannot
    // be determined.
    unreadable_ =
        !ReadMapFile(path_, takeRow) && fs::symlink_status(path_, ignored).type() != fs::file_type::not_found;
}

bool CMapFile::Save(std::string_view contents) {
    const bool written = WriteMapFile(path_, contents);
    // An explicit save may replace an unreadable file, and only its success lets quiet saves
    // through again.
    unreadable_ = unreadable_ && !written;
    return written;
}

void CMapFile::SaveQuietly(std::string_view contents) const {
    if (!unreadable_) {
        WriteFileAtomically(path_, contents);
    }
}

}  // namespace tamsor
