// The newest rows of a list, oldest first. Appending never drops a row by itself, so that a list
// changes only at the moment when it tells its view. Rows live in blocks of many, each taken whole when
// the rows reach it, so that a row costs no allocation of its own; a block whose rows have all been
// dropped takes the newest rows next. Grows on demand; one thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace tamsor {

template <class Row>
class CRowRing {
public:
    // Rows a block holds; a power of two, so that a row's place is a shift and a mask.
    static constexpr std::size_t kBlockShift = 12;
    static constexpr std::size_t kRowsPerBlock = std::size_t{1} << kBlockShift;

    using Block = std::vector<Row>;
    using Blocks = std::vector<Block>;

    // What TakeRows gives: the rows in their blocks, let go of one at a time from the newest, so that
    // rows that hold much can be freed a few at a time.
    class CTakenRows {
    public:
        explicit CTakenRows(Blocks blocks) : blocks_(std::move(blocks)) { DropEmptyBlocks(); }

        bool empty() const { return blocks_.empty(); }
        void pop_back() {
            blocks_.back().pop_back();
            DropEmptyBlocks();
        }

    private:
        void DropEmptyBlocks() {
            while (!blocks_.empty() && blocks_.back().empty()) {
                blocks_.pop_back();
            }
        }

        Blocks blocks_;
    };

    class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Row;
        using difference_type = std::ptrdiff_t;
        using pointer = const Row*;
        using reference = const Row&;

        Iterator() = default;
        Iterator(const CRowRing* ring, std::size_t index) : ring_(ring), index_(index) {}

        reference operator*() const { return (*ring_)[index_]; }
        pointer operator->() const { return &(*ring_)[index_]; }
        reference operator[](difference_type offset) const { return (*ring_)[index_ + offset]; }
        Iterator& operator++() { return *this += 1; }
        Iterator operator++(int) { return std::exchange(*this, *this + 1); }
        Iterator& operator--() { return *this -= 1; }
        Iterator operator--(int) { return std::exchange(*this, *this - 1); }
        Iterator& operator+=(difference_type offset) {
            index_ = static_cast<std::size_t>(static_cast<difference_type>(index_) + offset);
            return *this;
        }
        Iterator& operator-=(difference_type offset) { return *this += -offset; }
        friend Iterator operator+(Iterator at, difference_type offset) { return at += offset; }
        friend Iterator operator+(difference_type offset, Iterator at) { return at += offset; }
        friend Iterator operator-(Iterator at, difference_type offset) { return at -= offset; }
        friend difference_type operator-(const Iterator& a, const Iterator& b) {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }
        friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.index_ <=> b.index_; }

    private:
        const CRowRing* ring_ = nullptr;
        std::size_t index_ = 0;
    };

    explicit CRowRing(std::size_t capacity = 1) : capacity_(std::max<std::size_t>(capacity, 1)) {}

    void Append(Row row) {
        if (blocks_.empty() || blocks_.back().size() == kRowsPerBlock) {
            blocks_.push_back(NewBlock());
        }
        blocks_.back().push_back(std::move(row));
        ++count_;
    }
    // All rows, for a ring that is done with. The dropped rows of the first block may still be there.
    CTakenRows TakeRows() && {
        spare_ = Block();
        return CTakenRows(std::move(blocks_));
    }

    // Releases the oldest rows beyond the capacity and returns how many those were.
    std::size_t DropOverflow() {
        const std::size_t overflow = count_ - std::min(count_, capacity_);
        count_ -= overflow;
        dropped_ += overflow;
        head_ += overflow;
        const std::size_t freeBlocks = head_ >> kBlockShift;
        if (freeBlocks > 0) {
            // The last of them is kept for the rows to come; the others are let go.
            spare_ = std::move(blocks_[freeBlocks - 1]);
            spare_.clear();
            blocks_.erase(blocks_.begin(), blocks_.begin() + static_cast<std::ptrdiff_t>(freeBlocks));
            head_ &= kRowsPerBlock - 1;
        }
        return overflow;
    }

    std::size_t GetCount() const { return count_; }
    std::size_t GetDroppedCount() const { return dropped_; }

    const Row& operator[](std::size_t index) const {
        const std::size_t place = head_ + index;
        return blocks_[place >> kBlockShift][place & (kRowsPerBlock - 1)];
    }
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, count_}; }

private:
    Block NewBlock() {
        Block block = std::move(spare_);
        spare_ = Block();
        block.reserve(kRowsPerBlock);
        return block;
    }

    Blocks blocks_;
    // The place of the oldest row in the first block.
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    std::size_t capacity_;
    std::size_t dropped_ = 0;
    Block spare_;
};

}  // namespace tamsor
