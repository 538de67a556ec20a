// The newest rows of a list, oldest first. Appending never drops a row by itself, so that a list
// changes only at the moment when it tells its view. Grows on demand; one thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>

namespace tamsor {

template <class Row>
class CRowRing {
public:
    explicit CRowRing(std::size_t capacity = 1) : capacity_(std::max<std::size_t>(capacity, 1)) {}

    void Append(Row row) { rows_.push_back(std::move(row)); }
    // All rows, oldest first, for a ring that is done with.
    std::deque<Row> TakeRows() && { return std::move(rows_); }

    // Releases the oldest rows beyond the capacity and returns how many those were.
    std::size_t DropOverflow() {
        const std::size_t overflow = rows_.size() - std::min(rows_.size(), capacity_);
        rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(overflow));
        dropped_ += overflow;
        return overflow;
    }

    std::size_t GetCount() const { return rows_.size(); }
    std::size_t GetDroppedCount() const { return dropped_; }

    const Row& operator[](std::size_t index) const { return rows_[index]; }
    auto begin() const { return rows_.begin(); }
    auto end() const { return rows_.end(); }

private:
    std::deque<Row> rows_;
    std::size_t capacity_;
    std::size_t dropped_ = 0;
};

}  // namespace tamsor
