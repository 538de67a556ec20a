#include "libs/decode/sink.h"

namespace tamsor::decode {

void Sink::Clear() {
    fields_.clear();
    keptTexts_.clear();
    summary_.clear();
    isMalformed_ = false;
}

void Sink::Missing(std::size_t offset, std::string_view name) {
    if (detail_ != nullptr) {
        detail_->AddLine({offset, 0}, Concatenate(name, " is missing"), LineFlag::MissingField);
    }
}

}  // namespace tamsor::decode
