/*
 * Holds the sink's less common work: growing its two buffers and writing the line for an absent
 * field.
 */
#include "libs/decode/sink.h"

#include <algorithm>

namespace tamsor::decode {

void SummaryText::Grow(std::size_t more) {
    constexpr std::size_t kFirstSize = 256;
    // The last candidate covers a text longer than doubling would fit.
    bytes_.resize(std::max({kFirstSize, 2 * bytes_.size(), size_ + more}));
}

void Sink::GrowFields() {
    constexpr std::size_t kFirstFields = 64;
    const auto count = static_cast<std::size_t>(nextField_ - fields_.data());
    // Resizing can move the records, so both pointers are rebuilt from the saved count.
    fields_.resize(std::max(kFirstFields, 2 * fields_.size()));
    nextField_ = fields_.data() + count;
    fieldsEnd_ = fields_.data() + fields_.size();
}

void Sink::Missing(std::size_t offset, std::string_view name) {
    if (detail_ != nullptr) {
        detail_->AddLine({offset, 0}, Concatenate(name, " is missing"), LineFlag::MissingField);
    }
}

}  // namespace tamsor::decode
