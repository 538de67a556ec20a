#include "engine/layers/summary_text.h"

#include "engine/base/frame_heap.h"
#include "engine/base/record_archive.h"
#include "libs/decode/text_scan.h"

namespace tamsor {

void CSummaryText::Assign(std::string_view text) {
    Free();
    if (text.size() <= kInlineSize) {
        static_assert(kInlineSize <= decode::kShortTextSize);
        decode::CopyShortText(bytes_.data(), text);
        size_ = static_cast<std::uint8_t>(text.size());
        return;
    }
    // A long summary lives as long as its layer, like the layer's other blocks, so it takes its room
    // where they do: the decode threads' general heaps would grow a page at a time for them.
    Heap heap{static_cast<char*>(AllocateFrameMemory(text.size())), static_cast<std::uint32_t>(text.size())};
    std::memcpy(heap.data, text.data(), text.size());
    std::memcpy(bytes_.data(), &heap.data, sizeof heap.data);
    std::memcpy(bytes_.data() + sizeof heap.data, &heap.size, sizeof heap.size);
    size_ = kOnHeap;
}

void CSummaryText::Free() {
    if (size_ == kOnHeap) {
        const Heap heap = ReadHeap();
        FreeFrameMemory(heap.data, heap.size);
    }
    size_ = 0;
}

void CSummaryText::Serialize(CRecordArchive& archive) {
    std::string text(View());
    archive(text);
    if (archive.IsLoading()) {
        Assign(text);
    }
}

}  // namespace tamsor
