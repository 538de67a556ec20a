/*
 * Builds small decode texts line by line and checks the tree that is made of them. Each line has a
 * mark with offset, length and layer in hexadecimal, a bar, the text, and flag bytes that change
 * how the line is shown. The tests cover how layers and headings form the nesting, how flags hide,
 * join or shorten lines, and how a byte offset leads back to a line. Labels compares the items as
 * a flat list, while Outline also shows their depth.
 */
#include "app/views/decode/decode_tree.h"

#include <gtest/gtest.h>

#include <bit>

namespace tamsor {
namespace {

// One line of decode text; the flag bytes go where a decoder puts them, after the text.
std::string Line(std::string_view mark, std::string_view text,
                 std::initializer_list<std::uint32_t> flags = {}) {
    std::string line = std::string(mark) + " | " + std::string(text);
    for (const std::uint32_t flag : flags) {
        // A flag must be a single bit: its index is added to 0xE0, so bit 0 becomes 0xE0 and bit
        // 21 becomes 0xF5. Of a value with several bits only the lowest would be written, which is
        // why flags are passed as a list.
        line += static_cast<char>(0xE0 + std::countr_zero(flag));
    }
    return line + "\r\n";
}

std::vector<std::string> Labels(const CDecodeTree& tree) {
    std::vector<std::string> labels;
    for (const CDecodeTree::Item& item : tree.GetItems()) {
        labels.push_back(item.label);
    }
    return labels;
}

// The labels indented by depth, one a line, as the tree shows them.
std::string Outline(const CDecodeTree& tree) {
    return tree.GetDecodeText("\n");
}

TEST(DecodeTree, NestsTheGroupsOfAnExtensionMessage) {
    const std::string text = Line("<0036,000C,0004>", "---- packet: SCCP Message ----") +
                             Line("<0036,0008,0005>", "---- packet: SCCP Prefix ----") +
                             Line("<0036,0004,0005>", "04h [0004d] Length = 4") +
                             Line("<003A,0004,0005>", "00h [0000d] Type = 0") +
                             Line("<0036,0008,0004>", "---- end of packet: SCCP Prefix ---- ") +
                             Line("<003E,0004,0005>", "---- packet: Station Keep Alive ----") +
                             Line("<003E,0004,0005>", "00h [0000d] Message ID = Station Keep Alive") +
                             Line("<003E,0004,0004>", "---- end of packet: Station Keep Alive ---- ") +
                             Line("<0036, 000C, 0003>", "---- end of packet: SCCP Message ---- ");
    // Nine lines give six items: the three "end of packet" lines close their level and aren't
    // shown themselves, but they stay among the raw lines. The last mark has blanks after its
    // commas.
    const CDecodeTree tree(text);
    EXPECT_EQ(Outline(tree),
              "---- SCCP Message ----\n"
              "   ---- SCCP Prefix ----\n"
              "      04h [0004d] Length = 4\n"
              "      00h [0000d] Type = 0\n"
              "   ---- Station Keep Alive ----\n"
              "      00h [0000d] Message ID = Station Keep Alive\n");
    ASSERT_EQ(tree.GetItems().size(), 6u);
    EXPECT_EQ(tree.GetLine(0).offset, 0x36u);
    EXPECT_EQ(tree.GetLine(0).length, 0x0Cu);
    EXPECT_EQ(tree.GetLine(4).layer, 5u);
    EXPECT_EQ(tree.GetRawLines().size(), 9u);
}

TEST(DecodeTree, GivesNothingForTextWithoutMarks) {
    EXPECT_TRUE(CDecodeTree("no bar here\r\nnor here\n").GetItems().empty());
    EXPECT_TRUE(CDecodeTree("").GetItems().empty());
}

TEST(DecodeTree, ShowsCapturedTextThatLooksLikeStructure) {
    // The flagged lines contain "space", "end of" and "packet:", which would otherwise steer the
    // tree. With the flag they are shown unchanged, at the same level.
    const std::string text = Line("<0, 10, 1>", "---- packet: SIP ----") +
                             Line("<0, 4, 1>", "Via: SIP/2.0/UDP workspace.example.com", {DLF_LITERAL}) +
                             Line("<4, 4, 1>", "Subject: end of the world", {DLF_LITERAL}) +
                             Line("<8, 2, 1>", "Warning: ---- packet: x", {DLF_LITERAL}) +
                             Line("<0, 10, 1>", "---- end of packet: SIP ----");
    const CDecodeTree tree(text);
    EXPECT_EQ(Labels(tree),
              (std::vector<std::string>{"---- SIP ----", "Via: SIP/2.0/UDP workspace.example.com",
                                        "Subject: end of the world", "Warning: ---- packet: x"}));
    // Without the mark the same words hide a line and close the level.
    const CDecodeTree unmarked(Line("<0, 1, 1>", "free space") + Line("<0, 1, 1>", "end of it") +
                               Line("<0, 1, 1>", "after"));
    EXPECT_TRUE(unmarked.GetItems().empty());
}

TEST(DecodeTree, TakesEachFlagByteOnce) {
    // The same flag byte occurs twice. The first one is taken out as the flag, the second stays in
    // the text, so "A", flag, "B", flag becomes "AB" and one byte 0xF5.
    const std::string doubled = std::string("<0, 1, 0> | A") + char(0xF5) + "B" + char(0xF5) + "\n";
    const CDecodeTree tree(doubled);
    ASSERT_EQ(tree.GetItems().size(), 1u);
    EXPECT_TRUE(tree.GetLine(0).Has(DLF_MALFORMED));
    EXPECT_EQ(tree.GetLine(0).text, std::string("AB") + char(0xF5));
    // The raw lines lose what was taken as flags, and nothing else.
    EXPECT_EQ(tree.GetRawLines()[0], std::string("<0, 1, 0> | AB") + char(0xF5));
}

TEST(DecodeTree, ContinuesTheLastVisibleLine) {
    // The hidden line is passed over, so "two" still joins "Name: one". DLF_APPENDVALUE takes only
    // what follows the colon, and DLF_NOBLANK drops the blank that would otherwise come before the
    // ";".
    const std::string text = Line("<2, 3, 1>", "first", {DLF_APPEND}) + Line("<10, 2, 1>", "Name: one") +
                             Line("<20, 1, 1>", "hidden", {DLF_HIDDEN}) +
                             Line("<14, 4, 1>", "Extra: two", {DLF_APPENDVALUE}) +
                             Line("<18, 1, 1>", ";", {DLF_APPEND, DLF_NOBLANK});
    const CDecodeTree tree(text);
    // A continuation with nothing before it stands as a line of its own.
    EXPECT_EQ(Labels(tree), (std::vector<std::string>{"first", "Name: one two;"}));
    EXPECT_EQ(tree.GetLine(1).offset, 0x10u);
    // The joined line reaches to the end of its last part: 0x18 + 1 - 0x10 = 9. The gap between
    // the parts is included, the hidden line at 0x20 is not.
    EXPECT_EQ(tree.GetLine(1).length, 9u);
}

TEST(DecodeTree, FormsLabelsFromFlags) {
    // Merged text goes to the line that heads the group, even with other lines in between: "5",
    // "7" and "Body" all end up behind "Type field". "Code: 7" also keeps a line of its own
    // through DLF_STAYVISIBLE, and "Body" follows without a blank through DLF_NOBLANK.
    const std::string text = Line("<0, 8, 1>", "Type field") +
                             Line("<0, 1, 1>", "Type: 5", {DLF_MERGEVALUE}) +
                             Line("<1, 1, 1>", "Code: 7", {DLF_MERGEVALUE, DLF_STAYVISIBLE}) +
                             Line("<2, 2, 1>", "Name: [00A][00B]", {DLF_WIDETEXT}) +
                             Line("<4, 2, 1>", "Port: 5060", {DLF_VALUEONLY}) +
                             Line("<6, 2, 1>", "packet: Body", {DLF_MERGE, DLF_NOBLANK});
    const CDecodeTree tree(text);
    EXPECT_EQ(Labels(tree), (std::vector<std::string>{"Type field 5 7Body", "Code: 7", "Name: AB", "5060"}));
}

TEST(DecodeTree, StartsThePacketAtTheLastMessageHeading) {
    // Two lines are marked as the packet's start, at 0x14 and at 0x2A, and the later one counts.
    // DLF_PARENTHEADING changes the heading above it from dashes to a name with a colon, so "IP",
    // without that flag, keeps its dashes. The "end of all" line on layer 0 ends the tree, and the
    // line after it is dropped.
    const std::string text =
        Line("<0, 14, 1>", "---- packet: Ethernet ----") +
        Line("<0, 6, 1>", "Destination", {DLF_PARENTHEADING}) +
        Line("<0, 14, 1>", "---- end of packet: Ethernet ----") +
        Line("<14, 20, 2>", "---- packet: IP ----") + Line("<14, 1, 2>", "Version: 4", {DLF_PACKETSTART}) +
        Line("<14, 20, 2>", "---- end of packet: IP ----") + Line("<2A, 30, 3>", "---- packet: SIP ----") +
        Line("<2A, 10, 3>", "INVITE", {DLF_PACKETSTART, DLF_PARENTHEADING}) + Line("<60, 1, 3>", "Body") +
        Line("<2A, 30, 3>", "---- end of packet: SIP ----") + Line("<0, 1, 0>", "end of all") +
        Line("<0, 1, 1>", "not shown");
    const CDecodeTree tree(text);
    EXPECT_EQ(tree.GetPacketOffset(), 42u);
    EXPECT_EQ(Outline(tree),
              "Ethernet:\n"
              "   Destination\n"
              "---- IP ----\n"
              "   Version: 4\n"
              "SIP:\n"
              "   INVITE\n"
              "   Body\n");
    ASSERT_TRUE(tree.GetItemToSelect());
    // The item to select is the heading above the last start line, not that line itself.
    EXPECT_EQ(tree.GetItems()[*tree.GetItemToSelect()].label, "SIP:");
}

TEST(DecodeTree, OpensANewGroupOnRequest) {
    // "B" and "B child" have the same layer: the line that raises the layer heads a group, and the
    // following lines of that layer go inside it. The flag on "C" closes the group of "B" and
    // starts another beside it.
    const std::string text = Line("<0, 4, 1>", "A") + Line("<0, 2, 2>", "B") + Line("<0, 1, 2>", "B child") +
                             Line("<2, 2, 2>", "C", {DLF_NEWGROUP}) + Line("<2, 1, 2>", "C child");
    EXPECT_EQ(Outline(CDecodeTree(text)), "A\n   B\n      B child\n   C\n      C child\n");
}

TEST(DecodeTree, FindsTheInnermostLineOfAByte) {
    // The numbers of a mark are hexadecimal.
    const std::string text = Line("<0, 14, 1>", "Frame") + Line("<4, 8, 2>", "Header") +
                             Line("<6, 2, 3>", "Field") + Line("<6, 0, 3>", "Empty") +
                             Line("<C, 2, 2>", "Tail");
    const CDecodeTree tree(text);
    // "Frame" covers bytes 0 to 19, "Header" 4 to 11, "Field" 6 and 7, "Tail" 12 and 13. Byte 7
    // lies in three of them and gives the innermost; byte 19 lies in the frame alone, and 20 in
    // none. "Empty" has no bytes and is never the answer.
    EXPECT_EQ(tree.FindItemByByteOffset(7), 2u);
    EXPECT_EQ(tree.FindItemByByteOffset(4), 1u);
    EXPECT_EQ(tree.FindItemByByteOffset(13), 4u);
    EXPECT_EQ(tree.FindItemByByteOffset(19), 0u);
    EXPECT_EQ(tree.FindItemByByteOffset(20), std::nullopt);
}

TEST(DecodeTree, KeepsTheMarkOfTheLineBeforeWhenUnreadable) {
    // With no line before it, an unreadable mark counts as zeros. "<7>" gives an offset only, so
    // length 3 and layer 2 are taken over from "second".
    const CDecodeTree tree(Line("<zz>", "first") + Line("<5, 3, 2>", "second") + Line("<7>", "third"));
    ASSERT_EQ(tree.GetItems().size(), 3u);
    EXPECT_EQ(tree.GetLine(0).offset, 0u);
    EXPECT_EQ(tree.GetLine(2).offset, 7u);
    EXPECT_EQ(tree.GetLine(2).length, 3u);
    EXPECT_EQ(tree.GetLine(2).layer, 2u);
}

}  // namespace
}  // namespace tamsor
