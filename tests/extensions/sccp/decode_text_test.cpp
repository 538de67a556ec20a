/*
 * Decodes hand-built messages and compares the printed tree, line by line or as a whole. A builder
 * supplies the bytes, Parse turns them into a message, and Dump prints it with offset, width and
 * depth ahead of each line. The tests cover the marks on faulty fields, the flag bytes that the
 * tree takes out of a line, and group widths that depend on counts inside the message. The last
 * test skips the text and checks the field records of every known message at many lengths.
 */
#include "extensions/sccp/catalogue/catalogue.h"
#include "extensions/sccp/wire/layout_walker.h"
#include "tests/extensions/sccp/sccp_fixture.h"

namespace tamsor::sccp {
namespace {

using testing::HasSubstr;
using SccpDecodeText = SccpTest;

TEST_F(SccpDecodeText, KeepAlive) {
    std::vector<std::uint8_t> bytes = SccpBuilder(0).Build();
    std::ostringstream out;
    EXPECT_TRUE(protocol_.DecodeMessage(bytes, 3, 0x36, out));
    // The columns are offset, width and depth in hex. An opening line already carries the inner
    // depth, and a closing line the outer one: the message opens with 4 and closes with 3. Length
    // counts from the message id on, so it is 4 although the message has 12 bytes, and the id
    // stands at 0x36 + 8 = 0x3E.
    EXPECT_EQ(out.str(),
              "<0036,000C,0004> | ---- packet: SCCP Message ----\n"
              "<0036,0008,0005> | ---- packet: SCCP Prefix ----\n"
              "<0036,0004,0005> | 04h [0004d] Length = 4\n"
              "<003A,0004,0005> | 00h [0000d] Type = 0\n"
              "<0036,0008,0004> | ---- end of packet: SCCP Prefix ---- \n"
              "<003E,0004,0005> | ---- packet: Station Keep Alive ----\n"
              "<003E,0004,0005> | 00h [0000d] Message ID = Station Keep Alive\n"
              "<003E,0004,0004> | ---- end of packet: Station Keep Alive ---- \n"
              "<0036,000C,0003> | ---- end of packet: SCCP Message ---- \n");
    bytes.push_back(0);
    // The length field still says 4, so a thirteenth byte does not belong to the message, and the
    // call returns false.
    EXPECT_FALSE(protocol_.DecodeMessage(bytes, 3, 0x36, out));
}

TEST_F(SccpDecodeText, MarksWhatIsWrongWithAField) {
    // In the first row only 2 of the 4 bytes of Line Instance are there. The field starts at 0x0C,
    // after 8 bytes of prefix and 4 of id, and shows width 2; Call Reference then starts at 0x0E
    // with width 0.
    const struct {
        SccpBuilder message;
        // Only faults marked with 0xF5 make a message malformed. Surplus bytes, an unknown id or
        // an absent key marked 0xF1 do not.
        bool malformed;
        std::vector<std::string> lines;
    } cases[] = {
        {SccpBuilder(0x0007).Word16(1),
         true,
         {"packet: \xF5 Station On Hook : Corrupted - Short of Length\n ----\n",
          "<000C,0002,0002> | \xF5 Line Instance =  Corrupted : Short of Length\n",
          "<000E,0000,0002> | \xF1 Call Reference = Missing\n"}},
        {SccpBuilder(0x0000).Word16(1),
         false,
         {"packet: Station Keep Alive : Unknown Fields\n ----\n", "<000C,0002,0002> | Unknown Field\n"}},
        {SccpBuilder(0x0200),
         false,
         {"Unknown Message : Unknown Fields", "<0008,0004,0002> | Unknown Field\n"}},
        {SccpBuilder(0x0099).Fill(32, 'x'),
         true,
         {"\xF5 Station Display Text: Corrupted Fields\n", "\xF5 Text =  Corrupted : Not Null Terminated\n"}},
        {SccpBuilder(0x0088, {0x12345}), true, {"| 12345h [74565d] Speaker Mode = \xF5 Unknown\n"}},
        {SccpStartMedia(0, 0, 4, 1, 17, 1),
         true,
         {"\xF5 11h [0017d] Key Length = 17 Corrupted : Exceeded Maximum Value\n",
          "\xF5 Key = Corrupted : Longer Than Expected\n"}},
        // No encryption is no fault.
        {SccpStartMedia(SccpAddress(10, 0, 0, 1), 0, 4, 1),
         false,
         {"packet: Station Start Media Transmission ----\n", "\xF1 Key = Missing\n", "Address = 10.0.0.1\n"}},
        {SccpBuilder(0x0097, {0, 1, 1}).Fill(2, 0x85), false, {"| 85h [0133d] Instance Number = 5\n"}},
        // Captured text can neither forge lines and flags nor close the tree.
        {SccpBuilder(0x0099).Text("a\n\xF1 end of\r\xFE\t\x7F", 32),
         false,
         {"| \xF4Text = a.. end of....\n"}},
        // The station's other bytes are its own text: Latin-1, and UTF-8 whose lead bytes reach 0xF0 ("Zoë",
        // "€", "😀"), ahead of which go the flag bytes that the tree takes in their place.
        {SccpBuilder(0x0099).Text("\xC4rger \xDF\xFF", 32), false, {"| \xF4Text = \xC4rger \xDF.\n"}},
        {SccpBuilder(0x0099).Text("Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x98\x80", 32),
         false,
         {"| \xF4\xE2\xF0Text = Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x98\x80\n"}},
    };
    for (const auto& each : cases) {
        const CSccpMessage& message = Parse(each.message);
        EXPECT_EQ(message.IsMalformed(), each.malformed) << message.GetName();
        for (const std::string& line : each.lines) {
            // Lines are matched as parts of the dump, so a row needs to list only what it is
            // about.
            EXPECT_THAT(Dump(message), HasSubstr(line));
        }
    }
}

// As the decode tree reads a line's value: the first of each byte from 0xE0 up is flag k = byte - 0xE0 and
// leaves the text.
struct TreeValue {
    std::string text;
    std::uint32_t flags = 0;
};

TreeValue AsTheTreeReadsIt(std::string_view value) {
    TreeValue read;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        // 0xE0 gives bit 0 and 0xFF gives bit 31, so the shift stays within the 32 bits.
        const std::uint32_t flag = byte >= 0xE0 ? 1u << (byte - 0xE0) : 0;
        // Only the first occurrence is taken as a flag. In "\xE2\xF0Text = ..." the two leading
        // bytes set flags 2 and 16, and the same bytes further on remain text. That is why the
        // decoder puts a copy in front.
        if (flag != 0 && (read.flags & flag) == 0) {
            read.flags |= flag;
        } else {
            read.text += c;
        }
    }
    return read;
}

// Accented and UTF-8 station texts ("Zoë", "€", "😀", Latin-1 "Kärger", "été") reach the tree as the
// station sent them, and none of them sets a flag that marks, merges, groups or hides the line.
TEST_F(SccpDecodeText, StationTextsReachTheTreeAsTheyCame) {
    // Flags 0 to 16 change nothing in such a line; 20 says that its words are content.
    constexpr std::uint32_t kFlagsThatKeep = 0x1FFFF | 1u << 20;
    // Flags 0 to 16 belong to the bytes 0xE0 to 0xF0, which pass through with a copy ahead. The
    // six bytes above 0xF0 in the last row become dots, one for one, so the length of the text is
    // kept.
    const struct {
        std::string_view sent;
        std::string_view shown;
    } cases[] = {
        {"Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x98\x80", "Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"K\xE4rger \xDF", "K\xE4rger \xDF"},
        {"\xE9t\xE9 \xE9t\xE9", "\xE9t\xE9 \xE9t\xE9"},
        // The bytes whose flags act, 0xFF among them, which would hide the line.
        {"a\xF1\xF5\xFA\xFE\xFF\xF4z", "a......z"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.shown);
        const std::string text = Dump(Parse(SccpBuilder(0x0099).Text(each.sent, 32)));
        const std::size_t line = text.find("Text = ");
        ASSERT_NE(line, std::string::npos);
        // Searches backwards to the bar that opens the line, so that flag bytes standing before
        // "Text" are part of the value; starting at "Text" would lose them.
        const std::size_t value = text.rfind("| ", line) + 2;
        const TreeValue read = AsTheTreeReadsIt(text.substr(value, text.find('\n', line) - value));
        EXPECT_EQ(read.text, "Text = " + std::string(each.shown));
        EXPECT_EQ(read.flags & ~kFlagsThatKeep, 0u);
    }
}

TEST_F(SccpDecodeText, GroupWidthsFollowTheCountsInside) {
    // The group begins at the word 384: two words, 8 bytes for each format and 4 more. Payload 106
    // without formats gives 12, or 0x0C. Payload 101 takes another 8, so two formats give 8 + 16 +
    // 4 + 8 = 36, or 0x24.
    const auto video = [](std::uint32_t payload, std::uint32_t formats) {
        return SccpBuilder(0x0132, {1, 2, payload, 0, 0, 3, 0, 0, 0, 384, formats}).Fill(8 * formats + 4);
    };
    SccpBuilder capabilities(0x0030, {0, 1, 0, 0, 0, 0, 0, 2});
    // The words 1 and 3 are counts: 4 bytes follow for each unit, then 16 that do not depend on
    // the count.
    capabilities.Words({1}).Fill(4 + 16).Words({3}).Fill(12 + 16);
    capabilities.Words({9, 1, 2, 0}).Words({101, 3, 2}).Fill(2 * 24 + 8);
    const struct {
        SccpBuilder message;
        std::string group;
        std::string width;
    } cases[] = {
        {SccpStartMedia(0, 0, 4, 1, 16, 14), "Key Data", "001E"},
        {SccpStartMedia(0, 0, 4, 1, 16, 14), "Media Encryption Key Information", "0026"},
        {video(101, 2).Fill(8), "Station Channel Video Parameters", "0024"},
        {video(106, 0), "Station Channel Video Parameters", "000C"},
        {SccpBuilder(0x0134, {1, 2, 3, 6, 3}).Fill(24), "Picture Reference Values", "001C"},
        {SccpBuilder(0x011E, {1, 2, 3, 4, 5}).Text("data", 5), "User And Device Data", "0019"},
        {capabilities, "Conf Resource", "0044"},
        {capabilities, "Station Video Capability", "003C"},
    };
    for (const auto& each : cases) {
        const CSccpMessage& message = Parse(each.message);
        // The status must be Ok as well: a width could be right while the message still had bytes
        // too few or too many.
        EXPECT_EQ(message.GetStatus(), CSccpFieldStatus::Ok) << Dump(message);
        for (const char* marker : {"packet: ", "end of packet: "}) {
            // The dots stand for the depth, which is not tested here, and for the bar, which a
            // regular expression would read as an alternative. The dashes before the marker keep
            // "packet: " from matching an "end of packet: " line.
            EXPECT_THAT(Dump(message),
                        testing::ContainsRegex("," + each.width + ",....> . ---- " + marker + each.group));
        }
    }
}

TEST_F(SccpDecodeText, EachCapabilityIsLaidOutByItsOwnPayload) {
    // Two capabilities of 16 bytes follow the count, at 0x10 and 0x20. Payload 9 reads its last 8
    // bytes as a bit rate at 0x18, while payload 999 shows the same part, at 0x28, as single bytes
    // for future use.
    const std::string text = Dump(Parse(SccpBuilder(0x0010, {2, 9, 1, 2, 0, 999, 1, 0, 0})));
    EXPECT_THAT(text, HasSubstr("<0018,0004,0003> | 02h [0002d] G723 BitRate = Media G723BRate 6_4\n"));
    EXPECT_THAT(text, HasSubstr("<0028,0001,0003> | 00h [0000d] Future Use = 0\n"));
}

TEST_F(SccpDecodeText, EveryMessageCutAnywhereStaysWithinBounds) {
    for (const auto& [version, expectedIds] :
         {std::pair(SccpVersion::V401, 126), std::pair(SccpVersion::V303, 75)}) {
        int knownIds = 0;
        for (SccpMessageId id = 0; id < 0x200; ++id) {
            const MessageType& type = FindMessageType(id, version);
            // An id unknown to this version yields a type with another id, so it is skipped and
            // not counted.
            if (type.id != id) {
                continue;
            }
            SCOPED_TRACE(type.className);
            ++knownIds;
            EXPECT_TRUE(LookUpValue(ValueTable::MessageId, id));
            // Zeros make every count inside a message empty, while 0xFF makes it as large as its
            // width allows.
            for (const std::uint8_t fill : {0x00, 0xFF}) {
                const std::vector<std::uint8_t> whole = SccpBuilder(id).Fill(800, fill).Build();
                // Every length below 100 is tried, then steps of 89. With 12 + 800 = 812 bytes the
                // steps end exactly on the full length, as 100 + 8 * 89 = 812; another fill or
                // step could miss it.
                for (std::size_t size = 0; size <= whole.size(); size += size < 100 ? 1 : 89) {
                    const auto records =
                        ListFields(type.name, type.layout, version, std::span(whole).first(size));
                    std::size_t covered = 0;
                    for (const FieldRecord& record : records) {
                        // Groups span the fields inside them, so adding their widths would count
                        // those bytes twice.
                        covered += record.kind < CSccpFieldKind::GroupBegin ? record.width : 0;
                    }
                    // Equality means that no byte is left out, and that cut fields are cut to what
                    // is there.
                    ASSERT_EQ(covered, size);
                    // A count read from 0xFF bytes must not produce a record for each announced
                    // element once the data has run out.
                    ASSERT_LT(records.size(), 4000U);
                }
            }
        }
        EXPECT_EQ(knownIds, expectedIds);
    }
}

}  // namespace
}  // namespace tamsor::sccp
