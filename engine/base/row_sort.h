// The order of the frame list's rows when it is sorted by a column.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tamsor {

// What a row is compared by. A column sets the members that it needs and leaves the others alone: a time
// is two numbers, a length or a port is one, every other column is a text.
struct RowSortKey {
    std::int64_t number = 0;
    std::int64_t secondNumber = 0;
    std::string text;
    std::uint64_t entryNumber = 0;
    std::int32_t itemIndex = 0;

    auto operator<=>(const RowSortKey&) const = default;
};

// Sorts indexes into the keys in ascending order; equal rows keep their order.
void SortRowIndexes(std::span<std::uint32_t> indexes, std::span<const RowSortKey> keys);

}  // namespace tamsor
