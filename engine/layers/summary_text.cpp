#include "engine/layers/summary_text.h"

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
    Heap heap{new char[text.size()], static_cast<std::uint32_t>(text.size())};
    std::memcpy(heap.data, text.data(), text.size());
    std::memcpy(bytes_.data(), &heap.data, sizeof heap.data);
    std::memcpy(bytes_.data() + sizeof heap.data, &heap.size, sizeof heap.size);
    size_ = kOnHeap;
}

void CSummaryText::Free() {
    if (size_ == kOnHeap) {
        delete[] ReadHeap().data;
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
