#include "engine/layers/media/payload_type.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace tamsor {
namespace {

struct NamedEncoding {
    int encoding;
    std::string_view name;
    bool decodable = false;
};

constexpr NamedEncoding kNamedEncodings[] = {
    {kEncodingPcmu, "PCMU", true},
    {1, "FS1016"},
    {kEncodingG721, "G721", true},
    {kEncodingGsm, "GSM", true},
    {kEncodingG7231, "G723.1", true},
    {5, "DVI4 8k"},
    {6, "DVI4 16k"},
    {7, "LPC"},
    {kEncodingPcma, "PCMA", true},
    {kEncodingG722, "G722"},
    {10, "L16 Stereo"},
    {11, "L16 Mono"},
    {kEncodingQcelp, "QCELP"},
    {kEncodingComfortNoise, "CN"},
    {14, "MPA"},
    {kEncodingG728, "G728"},
    {16, "DVI4 11k"},
    {17, "DVI4 22k"},
    {kEncodingG729, "G729", true},
    {25, "CelB"},
    {26, "JPEG"},
    {31, "H261"},
    {32, "MPV"},
    {33, "MP2T"},
    {34, "H263"},
    {kEncodingG726At40, "G.726-40", true},
    {kEncodingG726At32, "G.726-32", true},
    {kEncodingG726At24, "G.726-24", true},
    {kEncodingG726At16, "G.726-16", true},
};

constexpr std::size_t kMaxMatchedLength = 255;

const NamedEncoding* FindNamedEncoding(int encoding) {
    const auto* found = std::ranges::find(kNamedEncodings, encoding, &NamedEncoding::encoding);
    return found == std::end(kNamedEncodings) ? nullptr : found;
}

std::string_view GetDecimalText(std::uint8_t number) {
    static const auto kTexts = [] {
        std::array<std::string, 256> texts;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            texts[i] = std::to_string(i);
        }
        return texts;
    }();
    return kTexts[number];
}

char ToUpperAscii(char letter) {
    return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

}  // namespace

std::string_view CPayloadType::GetName() const {
    const NamedEncoding* named = FindNamedEncoding(encoding_);
    return named ? named->name : GetDecimalText(encoding_);
}

bool CPayloadType::MatchesName(std::string_view text) const {
    const NamedEncoding* named = FindNamedEncoding(encoding_);
    if (!named || !named->decodable) {
        return false;
    }
    std::string upper(text.substr(0, kMaxMatchedLength));
    std::ranges::transform(upper, upper.begin(), ToUpperAscii);
    return upper.find(named->name) != std::string::npos;
}

const CPayloadType* PayloadTypeRegistry::Find(int slot) {
    static const auto kSlots = [] {
        std::array<std::optional<CPayloadType>, kPayloadTypeSlots> slots;
        for (int encoding = 0; encoding < kPayloadTypeSlots; ++encoding) {
            if (encoding < kFirstDynamicPayloadType || FindNamedEncoding(encoding)) {
                slots[encoding].emplace(static_cast<std::uint8_t>(encoding));
            }
        }
        return slots;
    }();
    return slot >= 0 && slot < kPayloadTypeSlots && kSlots[slot] ? &*kSlots[slot] : nullptr;
}

std::string_view GetPayloadTypeName(int encoding) {
    const NamedEncoding* named = FindNamedEncoding(encoding);
    return named ? named->name : "UNKNOWN";
}

}  // namespace tamsor
