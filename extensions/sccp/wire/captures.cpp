#include "extensions/sccp/wire/captures.h"

#include <algorithm>

namespace tamsor::sccp {

std::string Captures::GetText(Slot slot, std::span<const std::uint8_t> message) const {
    if (!Has(slot)) {
        return {};
    }
    if (slot >= Slot::CallingName) {
        return TextUpToNul(message.subspan(std::min<std::size_t>(Get(slot), message.size())));
    }
    return slot == Slot::MediaAddress ? FormatAddress(Get(slot)) : std::to_string(Get(slot));
}

std::string FormatAddress(std::uint32_t value) {
    std::string text = std::to_string(value & 0xFF);
    for (int shift = 8; shift < 32; shift += 8) {
        text += '.';
        text += std::to_string((value >> shift) & 0xFF);
    }
    return text;
}

std::string TextUpToNul(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), std::find(bytes.begin(), bytes.end(), 0)};
}

}  // namespace tamsor::sccp
