#include "engine/base/row_sort.h"

#include <algorithm>

namespace tamsor {

void SortRowIndexes(std::span<std::uint32_t> indexes, std::span<const RowSortKey> keys) {
    std::stable_sort(indexes.begin(), indexes.end(),
                     [&](std::uint32_t left, std::uint32_t right) { return keys[left] < keys[right]; });
}

}  // namespace tamsor
