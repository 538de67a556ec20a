#include "app/settings/store/csv_table_reader.h"

#include <algorithm>
#include <cstdlib>

namespace tamsor {

CCsvTableReader::CCsvTableReader(std::string separators, char quote)
    : separators_(std::move(separators)), quote_(quote) {}

void CCsvTableReader::ReadTable(std::string_view text, bool hasHeader, int defaultColumnCount) {
    rows_.clear();
    while (!text.empty()) {
        const std::string_view line = text.substr(0, text.find_first_of("\r\n"));
        if (!line.empty()) {
            rows_.push_back(SplitLine(line));
        }
        text.remove_prefix(std::min(line.size() + 1, text.size()));
    }

    header_.clear();
    hasHeader_ = hasHeader || defaultColumnCount > 0;
    if (!hasHeader) {
        for (int column = 0; column < defaultColumnCount; ++column) {
            header_.push_back(std::to_string(column));
        }
    } else if (!rows_.empty()) {
        header_ = std::move(rows_.front());
        rows_.erase(rows_.begin());
    }
    columns_.clear();
    for (std::size_t column = 0; column < header_.size(); ++column) {
        columns_.insert_or_assign(header_[column], column);
    }
}

CCsvTableReader::Fields CCsvTableReader::SplitLine(std::string_view line) const {
    Fields fields;
    for (;;) {
        std::string& field = fields.emplace_back();
        if (line.starts_with(quote_)) {
            line = ParseQuotedField(line.substr(1), field);
        }
        // What follows a closing quote still belongs to the field.
        line = ParsePlainField(line, field);
        if (line.empty()) {
            return fields;
        }
        line.remove_prefix(1);
    }
}

std::string_view CCsvTableReader::ParseQuotedField(std::string_view line, std::string& field) const {
    while (!line.empty()) {
        const char character = line.front();
        line.remove_prefix(1);
        if (character == quote_) {
            if (!line.starts_with(quote_)) {
                break;
            }
            line.remove_prefix(1);
        }
        field += character;
    }
    return line;
}

std::string_view CCsvTableReader::ParsePlainField(std::string_view line, std::string& field) const {
    const std::string_view text = line.substr(0, line.find_first_of(separators_));
    field += text;
    return line.substr(text.size());
}

std::string CCsvTableReader::GetHeaderName(std::size_t column) const {
    return column < header_.size() ? header_[column] : std::to_string(column);
}

std::string CCsvTableReader::GetField(std::size_t row, std::string_view columnName) const {
    const Fields& fields = rows_.at(row);
    const auto column = columns_.find(columnName);
    return column != columns_.end() && column->second < fields.size() ? fields[column->second]
                                                                      : std::string();
}

std::uint32_t CCsvTableReader::GetNumber(std::size_t row, std::string_view columnName) const {
    return static_cast<std::uint32_t>(std::strtoul(GetField(row, columnName).c_str(), nullptr, 10));
}

}  // namespace tamsor
