// The one-line summary that a layer keeps. There is one in every stored layer, and nearly all are
// short, so a short text lives inside the object and only a longer one takes a block of its own. Not
// shared: its layer's thread writes it once, and readers only read.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tamsor {

class CRecordArchive;

class CSummaryText {
public:
    CSummaryText() = default;
    CSummaryText(const CSummaryText&) = delete;
    CSummaryText& operator=(const CSummaryText&) = delete;
    ~CSummaryText() { Free(); }

    void Assign(std::string_view text);
    std::string_view View() const {
        if (size_ != kOnHeap) {
            return {bytes_.data(), size_};
        }
        const Heap heap = ReadHeap();
        return {heap.data, heap.size};
    }
    operator std::string_view() const { return View(); }

    void Serialize(CRecordArchive& archive);

private:
    static constexpr std::size_t kInlineSize = 15;
    static constexpr std::uint8_t kOnHeap = 0xFF;

    struct Heap {
        char* data;
        std::uint32_t size;
    };
    static_assert(sizeof(char*) + sizeof(std::uint32_t) <= kInlineSize);

    // The bytes hold the heap block's address and size; copied, as they are not aligned for either.
    Heap ReadHeap() const {
        Heap heap{};
        std::memcpy(&heap.data, bytes_.data(), sizeof heap.data);
        std::memcpy(&heap.size, bytes_.data() + sizeof heap.data, sizeof heap.size);
        return heap;
    }
    void Free();

    std::array<char, kInlineSize> bytes_{};
    std::uint8_t size_ = 0;
};

}  // namespace tamsor
