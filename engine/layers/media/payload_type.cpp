/*
 * Answers what a payload type or encoding number means: its name, its clock rate and its shared
 * descriptor. Constant tables hold the exceptions, and a number absent from them gets a default,
 * such as 8000 Hz. The registry builds its descriptors from these tables on first use and hands
 * out pointers into static storage. FindForClockRate goes through Find after choosing among the
 * static types that share one encoding.
 */
#include "engine/layers/media/payload_type.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>

namespace tamsor {
namespace {

struct NamedEncoding {
    int encoding;
    std::string_view name;
    // MatchesName compares against upper-cased text, so the name of an entry marked true must have
    // no lower-case letters.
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
    {kEncodingAal2G726At40, "AAL2-G.726-40", true},
    {kEncodingAal2G726At32, "AAL2-G.726-32", true},
    {kEncodingAal2G726At24, "AAL2-G.726-24", true},
    {kEncodingAal2G726At16, "AAL2-G.726-16", true},
};

struct EncodingClock {
    int encoding;
    std::uint32_t clockRate;
};

constexpr std::uint32_t kVideoClockRate = 90'000;

// The static payload types whose RFC 3551 clock is not 8000 Hz.
constexpr EncodingClock kOtherClockRates[] = {
    {6, 16'000},            // DVI4
    {10, 44'100},           // L16, two channels
    {11, 44'100},           // L16, one channel
    {14, kVideoClockRate},  // MPA
    {16, 11'025},           // DVI4
    {17, 22'050},           // DVI4
    {25, kVideoClockRate},  // CelB
    {26, kVideoClockRate},  // JPEG
    {28, kVideoClockRate},  // nv
    {31, kVideoClockRate},  // H261
    {32, kVideoClockRate},  // MPV
    {33, kVideoClockRate},  // MP2T
    {34, kVideoClockRate},  // H263
};

// Static types of one encoding that differ in rate or channels; first the slot that its name maps to.
constexpr int kDvi4Types[] = {5, 6, 16, 17};  // 8000, 16000, 11025 and 22050 Hz
constexpr int kL16Types[] = {11, 10};         // One and two channels
// The order within a family matters: FindForClockRate takes the first member with the right rate.
// Both L16 types run at 44100 Hz, so 11 is found before 10.
constexpr std::span<const int> kEncodingFamilies[] = {kDvi4Types, kL16Types};

bool Contains(std::span<const int> members, int encoding) {
    return std::ranges::find(members, encoding) != members.end();
}

constexpr std::size_t kMaxMatchedLength = 255;

const NamedEncoding* FindNamedEncoding(int encoding) {
    const auto* found = std::ranges::find(kNamedEncodings, encoding, &NamedEncoding::encoding);
    return found == std::end(kNamedEncodings) ? nullptr : found;
}

// A dynamic type that the registry has no name for is called as the frame list calls it, "PT 99".
std::string_view GetNumberName(std::uint8_t number) {
    // GetName returns views into these strings, so they must live as long as the program. The 256
    // entries cover every value of the index.
    static const auto kTexts = [] {
        std::array<std::string, 256> texts;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            texts[i] = (i >= kFirstDynamicPayloadType ? "PT " : "") + std::to_string(i);
        }
        return texts;
    }();
    return kTexts[number];
}

// Independent of the locale; characters outside a to z pass unchanged.
char ToUpperAscii(char letter) {
    return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

}  // namespace

CPayloadType::CPayloadType(std::uint8_t encoding)
    : encoding_(encoding), payloadType_(encoding), clockRate_(GetDefaultClockRate(encoding)) {}

bool CPayloadType::SupportsClockRate(std::uint32_t clockRate) const {
    // Compares with the encoding's own rate and not with clockRate_, so SetClockRate does not
    // change the answer.
    return clockRate == GetDefaultClockRate(encoding_);
}

std::string_view CPayloadType::GetName() const {
    const NamedEncoding* named = FindNamedEncoding(encoding_);
    return named ? named->name : GetNumberName(encoding_);
}

bool CPayloadType::MatchesName(std::string_view text) const {
    const NamedEncoding* named = FindNamedEncoding(encoding_);
    if (!named || !named->decodable) {
        return false;
    }
    // Only the first 255 characters are searched, on a copy. A name may stand inside a longer
    // word: "g729a/8000" matches G729, and "AAL2-G.726-32" matches both 134 and 130.
    std::string upper(text.substr(0, kMaxMatchedLength));
    std::ranges::transform(upper, upper.begin(), ToUpperAscii);
    return upper.find(named->name) != std::string::npos;
}

const CPayloadType* PayloadTypeRegistry::Find(int slot) {
    static const auto kSlots = [] {
        std::array<std::optional<CPayloadType>, kPayloadTypeSlots> slots;
        for (int encoding = 0; encoding < kPayloadTypeSlots; ++encoding) {
            // Slots 0 to 95 are all filled, named or not. From 96 on a slot needs a name, which
            // leaves 96 to 128 empty and fills 129 to 136.
            if (encoding < kFirstDynamicPayloadType || FindNamedEncoding(encoding)) {
                slots[encoding].emplace(static_cast<std::uint8_t>(encoding));
            }
        }
        return slots;
    }();
    // The range is tested before the array is read, so callers may pass -1 for no encoding.
    return slot >= 0 && slot < kPayloadTypeSlots && kSlots[slot] ? &*kSlots[slot] : nullptr;
}

const CPayloadType* PayloadTypeRegistry::FindForClockRate(int slot, int payloadType,
                                                          std::uint32_t clockRate) {
    // Only DVI4 and L16 slots belong to a family; for others the clock rate has no influence on
    // the descriptor.
    const auto* family = std::ranges::find_if(
        kEncodingFamilies, [&](std::span<const int> members) { return Contains(members, slot); });
    if (family == std::end(kEncodingFamilies)) {
        return Find(slot);
    }
    const bool ownType = Contains(*family, payloadType);
    const auto hasRate = [&](int member) { return GetDefaultClockRate(member) == clockRate; };
    // The announced type goes first because a rate can fit several members: type 10 at 44100 Hz
    // stays 10, though the search below would give 11.
    if (ownType && hasRate(payloadType)) {
        return Find(payloadType);
    }
    const auto sameRate = std::ranges::find_if(*family, hasRate);
    // Slot 5 under dynamic type 99 at 16000 Hz gives 6. At 32000 Hz no DVI4 member fits: type 6
    // then keeps 6, while type 99 falls back to slot 5.
    return Find(sameRate != family->end() ? *sameRate : ownType ? payloadType : slot);
}

std::string_view GetPayloadTypeName(int encoding) {
    const NamedEncoding* named = FindNamedEncoding(encoding);
    // Unlike GetName, this gives no number: encoding 19 is "UNKNOWN" here and "19" there.
    return named ? named->name : "UNKNOWN";
}

std::uint32_t GetDefaultClockRate(int encoding) {
    const auto* found = std::ranges::find(kOtherClockRates, encoding, &EncodingClock::encoding);
    // An encoding outside the table gets 8000 too, so the result does not show whether the number
    // is known.
    return found == std::end(kOtherClockRates) ? kDefaultClockRate : found->clockRate;
}

}  // namespace tamsor
