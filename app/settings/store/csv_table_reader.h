// Reads a small comma-separated table into memory. Lines may end in CR, LF or both; empty lines are skipped.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tamsor {

class CCsvTableReader {
public:
    explicit CCsvTableReader(std::string separators = ",", char quote = '"');

    // Without a header line, `defaultColumnCount` columns are named by their numbers.
    void ReadTable(std::string_view text, bool hasHeader = true, int defaultColumnCount = -1);

    bool HasHeader() const { return hasHeader_; }
    std::size_t GetHeaderCount() const { return header_.size(); }
    // A column beyond the header is named by its number.
    std::string GetHeaderName(std::size_t column) const;

    std::size_t GetRowCount() const { return rows_.size(); }
    // Empty when the row has no such field. Of two columns with one name, the later answers.
    std::string GetField(std::size_t row, std::string_view columnName) const;
    // The field's leading decimal number; 0 when it has none.
    std::uint32_t GetNumber(std::size_t row, std::string_view columnName) const;

private:
    using Fields = std::vector<std::string>;

    Fields SplitLine(std::string_view line) const;
    // Each appends to the field and answers the rest of the line.
    std::string_view ParseQuotedField(std::string_view line, std::string& field) const;
    std::string_view ParsePlainField(std::string_view line, std::string& field) const;

    std::string separators_;
    char quote_;
    bool hasHeader_ = false;
    Fields header_;
    // Where each name's field stands; a wide header would otherwise make every lookup a search.
    std::map<std::string, std::size_t, std::less<>> columns_;
    std::vector<Fields> rows_;
};

}  // namespace tamsor
