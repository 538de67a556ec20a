#pragma once

#include <cstdint>
#include <string_view>

namespace tamsor {

// Encoding numbers: the static RTP payload types, and numbers beyond RTP's seven bits for the G.726
// rates, which have no static type. G.726 comes in two packings: RFC 3551's "G726-32" puts the first
// code word in the least significant bits of a byte, ITU-T I.366.2's "AAL2-G726-32" in the most
// significant ones.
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
inline constexpr int kEncodingAal2G726At40 = 133;
inline constexpr int kEncodingAal2G726At32 = 134;
inline constexpr int kEncodingAal2G726At24 = 135;
inline constexpr int kEncodingAal2G726At16 = 136;

inline constexpr int kFirstDynamicPayloadType = 96;
inline constexpr int kPayloadTypeSlots = 137;
inline constexpr std::uint32_t kDefaultClockRate = 8000;

// Says what an RTP payload type carries. A small value: a copy of a registered descriptor takes the
// payload type and clock rate that a call negotiated. Any thread.
class CPayloadType {
public:
    // At the encoding's own clock rate (RFC 3551), 8000 where it names none.
    explicit CPayloadType(std::uint8_t encoding);

    // The encoding's name, or its number in decimal when it has none ("PT 99" for a dynamic type).
    std::string_view GetName() const;
    int GetEncoding() const { return encoding_; }

    std::uint8_t GetPayloadType() const { return payloadType_; }
    void SetPayloadType(std::uint8_t payloadType) { payloadType_ = payloadType; }

    std::uint32_t GetClockRate() const { return clockRate_; }
    void SetClockRate(std::uint32_t clockRate) { clockRate_ = clockRate; }
    // True when the rate is the encoding's own, so that a signalled mapping says nothing new.
    bool SupportsClockRate(std::uint32_t clockRate) const;

    // True when this is a decodable voice encoding whose name occurs in the text, in any case.
    bool MatchesName(std::string_view text) const;

    bool operator==(const CPayloadType&) const = default;

private:
    std::uint8_t encoding_;
    std::uint8_t payloadType_;
    std::uint32_t clockRate_;
};

// The read-only table of descriptors, by payload type or encoding number. Any thread.
class PayloadTypeRegistry {
public:
    // Null for the dynamic range (96 to 128) and for anything outside the table. The descriptor
    // lives as long as the program.
    static const CPayloadType* Find(int slot);

    // The descriptor of an encoding name's slot at a signalled clock rate. Where RFC 3551 gives one
    // encoding several static types (DVI4 by rate, L16 by channels) it is the type of that rate, the
    // payload type itself when it is one of them.
    static const CPayloadType* FindForClockRate(int slot, int payloadType, std::uint32_t clockRate);
};

// "UNKNOWN" for an encoding without a name.
std::string_view GetPayloadTypeName(int encoding);

// The clock rate that RFC 3551 gives the encoding; 8000 for one that it gives none.
std::uint32_t GetDefaultClockRate(int encoding);

}  // namespace tamsor
