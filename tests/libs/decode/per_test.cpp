// The aligned packed encoding as the H.323 and T.38 tables use it: ranges, lengths and extensions.
#include <gmock/gmock.h>

#include "libs/decode/detail_text.h"
#include "libs/decode/per/describe.h"
#include "libs/decode/per/message.h"
#include "tests/support/packets/network_packets.h"

namespace tamsor::decode::per {
namespace {

using test::FromHex;

inline constexpr Type kSmall = Integer(0, 7);
inline constexpr Sequence kGrown{Field("a", kSmall), kExtensions};
inline constexpr Choice kAlternatives{Names("p", "q"), kExtensions};
inline constexpr Sequence kHolder{Field("inner", kGrown), Field("choice", kAlternatives), Field("z", kUint8)};

// A newer sender adds what this table does not know; the values behind it are still found.
TEST(PackedEncoding, AnUnknownAdditionIsPassedOverByItsLength) {
    // inner: extended, a = 5, one addition of two octets; choice: extension 5, of one octet; z = 127.
    const test::Packet bytes = FromHex("d010 02abcd 85 0100 7f");
    const Message message("holder", kHolder, bytes);
    EXPECT_FALSE(message.IsMalformed());
    EXPECT_EQ(message.Root()["inner"]["a"].Number(), 5);
    EXPECT_EQ(message.Root()["z"].Number(), 127);
    EXPECT_EQ(message.Size(), bytes.size());

    // Each addition that is not known shows as such, with the range of its octets.
    DetailText detail;
    Sink sink(&detail);
    Describe(sink, message, 0);
    const std::string text = detail.Render();
    EXPECT_THAT(text, testing::HasSubstr("<2, 3, 2>|  unknown extension 0 = 'ABCD'H (skipped)\n"));
    EXPECT_THAT(text, testing::HasSubstr("<5, 3, 1>|  choice unknown extension 5 : '00'H (skipped)\n"));
    EXPECT_THAT(text, testing::HasSubstr("<8, 1, 1>|  z = 127\n"));
}

struct RangeCase {
    Type type;
    const char* hex;
    std::int64_t value;
};

// Where a number's bits go depends on the size of its range.
TEST(PackedEncoding, ANumberTakesTheBitsOfItsRange) {
    static constexpr Type kByteRange = Integer(0, 255);
    static constexpr Type kWordRange = Integer(0, 65535);
    static constexpr Type kWideRange = Integer(0, 65536);
    static constexpr Type kUnbounded = Integer();
    const RangeCase cases[] = {
        {kSmall, "a0", 5},                 // three bits, not aligned
        {kByteRange, "ff", 255},           // one octet
        {kWordRange, "0102", 258},         // two octets
        {kWideRange, "80 010000", 65536},  // the number of its octets, then the octets
        {kUnbounded, "01ff", -1},          // a length, then two's complement
    };
    for (const RangeCase& range : cases) {
        const test::Packet bytes = FromHex(range.hex);
        const Message message("n", range.type, bytes);
        EXPECT_FALSE(message.IsMalformed()) << range.hex;
        EXPECT_EQ(message.Root().Number(), range.value) << range.hex;
    }
}

}  // namespace
}  // namespace tamsor::decode::per
