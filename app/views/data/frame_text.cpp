#include "app/views/data/frame_text.h"

#include <algorithm>

namespace tamsor {

CFrameText::CFrameText(std::span<const std::uint8_t> data, std::uint32_t packetOffset)
    : dataLength_(static_cast<std::uint32_t>(data.size())) {
    for (std::uint32_t offset = packetOffset; offset < dataLength_; ++offset) {
        byteOffsets_.push_back(offset);
        const auto character = static_cast<char>(data[offset]);
        if (character == '\r') {
            text_ += '\n';
            if (offset + 1 < dataLength_ && data[offset + 1] == '\n') {
                ++offset;
            }
        } else {
            text_ += character == '\0' ? ' ' : character;
        }
    }
}

CFrameText::Span CFrameText::GetSpan(std::uint32_t offset, std::uint32_t length) const {
    if (offset >= dataLength_) {
        return {};
    }
    const auto charactersUpTo = [this](std::uint64_t byte) {
        return static_cast<int>(std::upper_bound(byteOffsets_.begin(), byteOffsets_.end(), byte) -
                                byteOffsets_.begin());
    };
    const std::uint64_t lastByte = std::uint64_t{offset} + std::max(length, 1u) - 1;
    return {std::max(charactersUpTo(offset) - 1, 0), charactersUpTo(lastByte)};
}

std::uint32_t CFrameText::GetByteOffset(int position) const {
    return position >= 0 && position < std::ssize(byteOffsets_) ? byteOffsets_[position] : dataLength_;
}

}  // namespace tamsor
