// The process-wide registry of source ids and their names, which tells the views where a frame came
// from and travels in capture files. Any thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace tamsor {

class CSerialFile;

using SourceNames = std::map<std::uint32_t, std::string>;

std::uint32_t NextSourceId();

// An id that has a name keeps it.
void AddSourceName(std::uint32_t id, const std::string& name);
std::optional<std::string> LookupSourceName(std::uint32_t id);
void ClearSourceNames();

// Writes the registry as the table of a capture file.
void SaveSourceNames(CSerialFile& file);
// Reads such a table, without entering it. A damaged one fails the file.
SourceNames LoadSourceNames(CSerialFile& file);

}  // namespace tamsor
