#pragma once

#include <cstdint>
#include <string_view>

namespace tamsor {

// Encoding numbers: the static RTP payload types, and four numbers beyond RTP's seven bits for the
// G.726 rates, which have no static type.
inline constexpr int kEncodingPcmu = 0;
inline constexpr int kEncodingG721 = 2;
inline constexpr int kEncodingGsm = 3;
inline constexpr int kEncodingG7231 = 4;
inline constexpr int kEncodingPcma = 8;
inline constexpr int kEncodingG722 = 9;
inline constexpr int kEncodingQcelp = 12;
inline constexpr int kEncodingComfortNoise = 13;
inline constexpr int kEncodingG728 = 15;
inline constexpr int kEncodingG729 = 18;
inline constexpr int kEncodingLegacyComfortNoise = 19;
inline constexpr int kEncodingG726At40 = 129;
inline constexpr int kEncodingG726At32 = 130;
inline constexpr int kEncodingG726At24 = 131;
inline constexpr int kEncodingG726At16 = 132;

inline constexpr int kFirstDynamicPayloadType = 96;
inline constexpr int kPayloadTypeSlots = 133;
inline constexpr std::uint32_t kDefaultClockRate = 8000;

// Says what an RTP payload type carries. A small value: a copy of a registered descriptor takes the
// payload type and clock rate that a call negotiated. Any thread.
class CPayloadType {
public:
    explicit CPayloadType(std::uint8_t encoding) : encoding_(encoding), payloadType_(encoding) {}

    // The encoding's name, or its number in decimal when it has none.
    std::string_view GetName() const;
    int GetEncoding() const { return encoding_; }

    std::uint8_t GetPayloadType() const { return payloadType_; }
    void SetPayloadType(std::uint8_t payloadType) { payloadType_ = payloadType; }

    std::uint32_t GetClockRate() const { return clockRate_; }
    void SetClockRate(std::uint32_t clockRate) { clockRate_ = clockRate; }
    bool SupportsClockRate(std::uint32_t clockRate) const { return clockRate == kDefaultClockRate; }

    // True when this is a decodable voice encoding whose name occurs in the text, in any case.
    bool MatchesName(std::string_view text) const;

    bool operator==(const CPayloadType&) const = default;

private:
    std::uint8_t encoding_;
    std::uint8_t payloadType_;
    std::uint32_t clockRate_ = kDefaultClockRate;
};

// The read-only table of descriptors, by payload type or encoding number. Any thread.
class PayloadTypeRegistry {
public:
    // Null for the dynamic range (96 to 128) and for anything outside the table. The descriptor
    // lives as long as the program.
    static const CPayloadType* Find(int slot);
};

// "UNKNOWN" for an encoding without a name.
std::string_view GetPayloadTypeName(int encoding);

}  // namespace tamsor
