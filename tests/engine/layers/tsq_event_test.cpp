/*
 * Checks how a filter event compares texts, numbers and raw bytes, how it is written to and read
 * from a stream, and what the table of event fields holds. An event takes a criterion, a text and
 * a compare kind, with the options set afterwards. The same expression can therefore give
 * different answers depending on case, search and criterion. The regex tests also bound the work,
 * since a pattern given by the user may backtrack endlessly. The last test pins the order of the
 * table, which both the dialogs and the lookup by id depend on.
 */
#include "engine/layers/filter/tsq_event.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <sstream>

#include "engine/layers/filter/event_field_table.h"

namespace tamsor {
namespace {

using Id = FilterCriterionId;
using Kind = EventCompareKind;

TEST(TsqEvent, ComparesByKindAndOptions) {
    struct Case {
        Id id;
        Kind kind;
        const char* text;
        bool matchCase, search;
        const char* value;
        bool expected;
    };
    // Without search a regex must cover the whole value, so "12" fails on "1234", yet for
    // TextSearch the same pattern is found anywhere. "b.b|bobby" needs care: the first branch
    // already matches BOB, and the matcher must go back to the second branch to cover BOBBY. In
    // the last row the run of x can be divided in exponentially many ways before the match fails
    // for want of a y.
    const Case cases[] = {
        {Id::SipFrom, Kind::AnyValue, "x", false, false, "", true},
        {Id::SipFrom, Kind::Text, "bob", false, false, "BOB", true},
        {Id::SipFrom, Kind::Text, "bob", true, false, "BOB", false},
        {Id::SipFrom, Kind::Text, "bob", false, false, "bobby", false},
        {Id::SipFrom, Kind::Text, "bob", false, true, "sip:b BOB@x", true},
        {Id::SipFrom, Kind::Text, "bob", true, true, "sip:BOB@x", false},
        {Id::SipFrom, Kind::Regex, "12", false, false, "1234", false},
        {Id::SipFrom, Kind::Regex, "12", false, true, "1234", true},
        {Id::TextSearch, Kind::Regex, "12", false, false, "1234", true},
        {Id::SipFrom, Kind::Regex, "b.b|bobby", false, false, "BOBBY", true},
        {Id::SipFrom, Kind::Regex, "b.b", true, false, "BOB", false},
        {Id::SipFrom, Kind::Regex, "(x+x+)+y", false, false, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
         false},
    };
    for (const Case& c : cases) {
        CTsqEvent event(c.id, c.text, c.kind);
        // The options come after the pattern, so a regex has to honour a case choice made once it
        // was already given.
        event.SetMatchOption(c.matchCase);
        event.SetSearch(c.search);
        EXPECT_EQ(event.CompareText(c.value), c.expected) << c.text << " on " << c.value;
    }
}

TEST(TsqEvent, ComparesNumbersAsTextAndBytesByContainment) {
    EXPECT_TRUE(CTsqEvent(Id::RtpSsrc, "4294967295").CompareUnsigned(0xFFFFFFFF));
    EXPECT_TRUE(CTsqEvent(Id::RtpSsrc, "-5").CompareSigned(-5));
    // The number is turned into text first: 5 becomes "5", which differs from "05".
    EXPECT_FALSE(CTsqEvent(Id::RtpSsrc, "05").CompareUnsigned(5));
    // The zero bytes do not end the search, and case is ignored: INV is found at index 1. INVITE
    // fails because a zero follows the v.
    const std::uint8_t bytes[] = {0, 'i', 'N', 'v', 0, 0xFF};
    EXPECT_TRUE(CTsqEvent(Id::TextSearch, "INV").CompareTextN(bytes));
    EXPECT_FALSE(CTsqEvent(Id::TextSearch, "INVITE").CompareTextN(bytes));
}

TEST(TsqEvent, AnExpressionThatBacktracksWithoutEndGivesUpOnEveryFrame) {
    // A frame of many short lines: an anchored expression restarts on each of them.
    std::string frame;
    // Each line is 57 bytes, so the loop stops after 71 of them, at 4047 bytes.
    while (frame.size() < 4000) {
        frame += "Via: SIP/2.0/UDP 10.0.2.20:5060;branch=z9hG4bK-1966-1-0\r\n";
    }
    const std::span text(reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size());
    // Before the matcher's steps were bounded, this took seconds for each frame.
    CTsqEvent runaway(Id::TextSearch, "^(|.()1*|.)*0[*0[2-]9+D", Kind::Regex);
    // One event serves all the frames, so giving up on one must leave it usable for the next.
    for (int frameNumber = 0; frameNumber < 20; ++frameNumber) {
        EXPECT_FALSE(runaway.CompareTextN(text));
    }
    // The bound leaves room for ordinary expressions over long texts.
    CTsqEvent late(Id::TextSearch, "call-id: *[^@]+@host", Kind::Regex);
    // Appending may move the string's buffer, which leaves the span above dangling; the calls
    // below build new ones.
    frame += "Call-ID: 1-1966@host\r\n";
    EXPECT_TRUE(late.CompareTextN({reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size()}));
    EXPECT_TRUE(CTsqEvent(Id::TextSearch, "via:.*branch.*host", Kind::Regex)
                    .CompareTextN({reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size()}));
}

TEST(TsqEvent, ABadPatternThrowsAndChangesNothing) {
    CTsqEvent event(Id::SipFrom, "a+", Kind::Regex);
    EXPECT_THROW(event.SetCompareText("("), CTsqEvent::InvalidRegex);
    EXPECT_TRUE(event.CompareText("aa"));
    std::string text = "(";
    // The argument is also an output: for a bad pattern its content is replaced, hence a variable
    // and not a literal.
    EXPECT_FALSE(CTsqEvent::IsValidRegex(text));
    EXPECT_NE(text, "(");
}

TEST(TsqEvent, WritesItsLinesAndReadsEveryVersion) {
    CTsqTriggerEvent event(CTsqEvent(Id::SipFrom, " bob"), TriggerAction::Beep);
    event.SetSearch(true);
    event.SetInclude(false);
    std::stringstream file;
    event.Write(file);
    EXPECT_EQ(file.str(), "14\r\nFrom\r\n1\r\n bob\r\n0\r\n3\r\n0\r\n1\r\n0\r\n2\r\n");

    CTsqTriggerEvent read;
    read.Read(file, 3);
    EXPECT_EQ(DescribeTriggerEvent(read), "(From: bob:Beep)");
    EXPECT_FALSE(read.GetInclude());

    // These lines end in a bare LF, and the last has no line end, so reading its number reaches
    // the end of the stream without failing. The object is reused: include was false and must come
    // back as true.
    std::istringstream version1("21\nInvite\n0\n1\n2\n3\n3");
    read.Read(version1, 1);
    EXPECT_EQ(DescribeTriggerEvent(read), "(Invite: :Message Box)");
    EXPECT_TRUE(read.GetInclude() && !read.GetSearch() && !version1.fail());
}

TEST(EventFieldTable, HasEveryCriterionOnce) {
    for (int id = 0; id < 245; ++id) {
        EXPECT_NE(FindEventField(static_cast<Id>(id)), nullptr) << id;
    }
    const auto table = EventFieldTable();
    EXPECT_EQ(std::count_if(table.begin(), table.end(), [](const EventField& row) { return row.HasValue(); }),
              71);
    EXPECT_EQ(FindEventField(FilterProtocolId::Ip, "Source Address")->id, Id::IpSourceAddress);

    // The dialogs list the groups in this order, and the IP group leads with its packet count.
    std::vector<int> groups, leadingIds;
    // A group is noted whenever the protocol changes, so a protocol whose rows were split into two
    // runs would appear twice and fail.
    for (const EventField& row : table) {
        if (groups.empty() || groups.back() != static_cast<int>(row.protocol)) {
            groups.push_back(static_cast<int>(row.protocol));
        }
        if (leadingIds.size() < 6) {
            leadingIds.push_back(static_cast<int>(row.id));
        }
    }
    EXPECT_EQ(groups, (std::vector{0, 1, 2, 3, 4, 5, 8, 6, 7, 9, 10, 11, 12}));
    EXPECT_EQ(leadingIds, (std::vector{2, 3, 4, 0, 1, 5}));
    // From row 6 on, the id is the row's index. With the first six rows holding 0 to 5 in another
    // order, no id occurs twice.
    for (std::size_t row = 6; row < table.size(); ++row) {
        EXPECT_EQ(static_cast<std::size_t>(table[row].id), row);
    }
    const EventField& errorCode = *FindEventField(Id(47));
    EXPECT_EQ(errorCode.name, "Error Code");
    EXPECT_EQ(errorCode.defaultText, "400");
    EXPECT_EQ(FindEventField(Id(244))->name, "Context ID");
}

}  // namespace
}  // namespace tamsor
