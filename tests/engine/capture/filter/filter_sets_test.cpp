/*
 * Checks how a set of filter events judges layers and the messages inside them, and whether such a
 * set survives being written to a file and read back. Two helpers build enabled filters from a few
 * events, and the matching tests apply those filters to fake layers and items held in memory. The
 * file tests share a fixture that puts text into a temporary file and parses it, or write a filter
 * and compare its description, text or matches after reading. Extension events need their
 * extension installed while they are read, so the last test controls its lifetime with a scope.
 */
#include <gmock/gmock.h>
#include <sys/stat.h>

#include "engine/capture/filter/filter_descriptions.h"
#include "engine/capture/filter/filter_files.h"
#include "tests/support/engine/field_layer.h"
#include "tests/support/engine/installed_extension.h"
#include "tests/support/engine/recording_host.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

using enum FilterCriterionId;
using testing::ElementsAre;
using testing::HasSubstr;

// The filter is enabled even when the list is empty. That differs from a default-constructed
// filter: the empty enabled one refuses a layer that the default one lets through.
CFrameFilter Filter(std::initializer_list<CTsqEvent> events) {
    CFrameFilter filter;
    filter.SetEnabled(true);
    for (const CTsqEvent& event : events) {
        filter.AddEvent(event);
    }
    return filter;
}

// Compares the first attribute of the extension's protocol, so the extension must have at least
// one.
CTsqEvent NumberEvent(const test::FakeExtension& extension, std::string_view number) {
    return {*extension.protocol.GetAttributes().front(), EventOperator::EqualTo, number,
            EventCompareKind::Text};
}

// Step 3 of the frame processor: each message is judged where it stands, and one that is refused goes
// with the messages below it, unasked.
TEST(FilterSetTest, RefusedMessagesLeaveAtEveryDepth) {
    test::InstalledExtension extension;
    const CFrameFilter filter = Filter({NumberEvent(extension, "42")});
    test::FakeItem kept(extension.protocol, "42");
    test::FakeItem keptBelow(extension.protocol, "42");
    test::FakeItem refusedBelow(extension.protocol, "43");
    test::FakeItem refused(extension.protocol, "43");
    test::FakeItem belowRefused(extension.protocol, "42");
    // The refused child comes first, so the kept one has to be found behind a gap.
    kept.AddChild(&refusedBelow);
    kept.AddChild(&keptBelow);
    refused.AddChild(&belowRefused);
    test::FieldLayer layer{{SipFrom, "bob"}};
    layer.AttachChildren({&refused, &kept});
    // The layer itself does not match, yet the next call returns true, because that result tells
    // whether items are left.
    ASSERT_FALSE(filter.Match(layer));

    EXPECT_TRUE(filter.KeepMatchingItems(layer));
    // Items are listed through all depths, a parent before its children, so index 1 is the nested
    // message.
    EXPECT_THAT(layer.GetItems(), ElementsAre(&kept, &keptBelow));
    EXPECT_EQ(layer.GetItem(1), &keptBelow);
    // Only the top of each refused branch is reported as deleted. The item below the refused one
    // holds 42 and would have passed by itself.
    EXPECT_THAT(extension.protocol.deleted, ElementsAre(&refused, &refusedBelow));

    EXPECT_FALSE(Filter({NumberEvent(extension, "44")}).KeepMatchingItems(layer));
    EXPECT_TRUE(layer.GetChildren().empty());
}

TEST(FilterSetTest, EventsCombineWithinAGroupAndGroupsAreAlternatives) {
    const test::FieldLayer bobToAnn{{SipFrom, "bob"}, {SipTo, "ann"}};
    const test::FieldLayer bobToEve{{SipFrom, "bob"}, {SipTo, "eve"}};
    EXPECT_TRUE(CFrameFilter().Match(bobToAnn));
    EXPECT_FALSE(Filter({}).Match(bobToAnn));

    // The second From event takes the place of the first. Events of a group are alternatives by
    // default, so bob alone lets the call to eve through.
    CFrameFilter filter =
        Filter({CTsqEvent(SipFrom, "replaced"), CTsqEvent(SipFrom, "bob"), CTsqEvent(SipTo, "ann")});
    EXPECT_TRUE(filter.Match(bobToEve));
    filter.SetOrFlag(FilterProtocolId::Sip, false);
    EXPECT_TRUE(filter.Match(bobToAnn));
    EXPECT_FALSE(filter.Match(bobToEve));
    // Excluding To:ann while the events are joined by AND reads as from bob and not to ann, which
    // swaps the two results.
    filter.FindEvent(FilterProtocolId::Sip, SipTo)->SetInclude(false);
    EXPECT_FALSE(filter.Match(bobToAnn));
    EXPECT_TRUE(filter.Match(bobToEve));

    // This layer fails the SIP group, so only the new UDP group can let it pass.
    filter.AddEvent(CTsqEvent(UdpPackets));
    EXPECT_TRUE(filter.Match(test::FieldLayer{{UdpPackets, ""}}));
    EXPECT_EQ(DescribeFilter(filter), "UDP: ( (UDP Packets) ) OR \nSIP: ( (From:bob) AND (To:ann) ) \n");
    // Taking the last event out of a group removes the group too.
    filter.RemoveEvent(FilterProtocolId::Udp, UdpPackets);
    EXPECT_EQ(filter.GetGroups().size(), 1u);
    // Invite was added first but is described second: the order of adding does not decide the
    // order of the text.
    EXPECT_EQ(DescribeFilter(Filter({CTsqEvent(SipInvite), CTsqEvent(SipFrom, "bob")})),
              "SIP: ( (From:bob) OR (Invite) ) \n");
}

class FilterFileTest : public testing::Test {
protected:
    std::optional<CaptureFilterFile> Read(std::string_view contents) {
        test::WriteFile(path_, contents);
        return ReadCaptureFilterFile(path_);
    }

    test::RecordingHost host_;
    // Must stay declared before the path, which is built from it during construction.
    const test::TempFolder folder_;
    const std::filesystem::path path_ = folder_ / "sets.cft";
};

TEST_F(FilterFileTest, DefaultSetsAreNineLines) {
    // The whole text is compared, so the CR LF line ends and the empty third line are fixed too.
    ASSERT_TRUE(WriteCaptureFilterFile(path_, {}, {}));
    EXPECT_EQ(test::ReadFile(path_), "3\r\n0\r\n\r\n3\r\n0\r\n1000\r\n4294967295\r\n4294967295\r\n0\r\n");
}

TEST_F(FilterFileTest, LongAndMultiLineTextsLeaveTheTriggerReadable) {
    CFrameFilter filter = Filter({CTsqEvent(SipFrom, std::string(2000, 'x')), CTsqEvent(SipInvite)});
    filter.SetOrFlag(FilterProtocolId::Sip, false);
    // The text has one line in the file. A break written as it is would shift the trigger's lines
    // behind it, so CR LF becomes a single space.
    filter.SetBpfText("udp or\r\ntcp");
    CFrameTrigger trigger;
    trigger.SetEnabled(true);
    trigger.AddEvent({CTsqEvent(SipBye), TriggerAction::Beep});
    trigger.limits.stopCaptureAfter = 5;
    ASSERT_TRUE(WriteCaptureFilterFile(path_, filter, trigger));

    const CaptureFilterFile read = ReadCaptureFilterFile(path_).value();
    EXPECT_EQ(DescribeFilter(read.filter), DescribeFilter(filter));
    EXPECT_EQ(read.filter.GetBpfText(), "udp or tcp");
    EXPECT_EQ(DescribeTrigger(read.trigger),
              "Pre Capture Size: 1000\nStop Capture After: 5\nMax Times to Trigger: Infinite\n\n"
              "SIP: ( (Bye: :Beep) ) \n");
}

TEST_F(FilterFileTest, OlderVersionsAndCutFilesLoad) {
    // The third text announces 2,000,000,000 entries and stops within its second event. The
    // complete From event is kept, the cut To event is dropped, and the counts must not be relied
    // on for size.
    for (const char* contents : {"1\n1\n1\n3\n1\n1\n14\nFrom\n1\nbob\n0\n3\nudp\n",
                                 "2\n1\n1\n3\n1\n1\n14\nFrom\n1\nbob\n0\n3\n1\n0\nudp\n",
                                 "1\n1\n2000000000\n3\n1\n2000000000\n14\nFrom\n1\nbob\n0\n3\n15\nTo"}) {
        const CaptureFilterFile read = Read(contents).value();
        EXPECT_EQ(DescribeFilter(read.filter), "SIP: ( (From:bob) ) \n") << contents;
        EXPECT_TRUE(read.filter.Match(test::FieldLayer{{SipFrom, "bob"}}));
        // None of these texts holds a trigger, so the limits keep their defaults.
        EXPECT_EQ(read.trigger.limits, TriggerLimits());
    }
}

// A lone carriage return once survived the reading but not the writing, so a set that was saved unchanged
// sorted its events differently and matched other values.
TEST_F(FilterFileTest, CarriageReturnsWithinALineReadAsTheyAreWritten) {
    // A carriage return inside a line reads as a space. Of the two that end the last line, the
    // second belongs to the line end and the first becomes the trailing space of "udp ".
    const CaptureFilterFile read = Read("1\n1\n1\n3\n1\n1\n14\nFr\rom\n1\nb\rob\n0\n3\nudp\r\r\n").value();
    EXPECT_EQ(DescribeFilter(read.filter), "SIP: ( (Fr om:b ob) ) \n");
    EXPECT_EQ(read.filter.GetBpfText(), "udp ");
    EXPECT_TRUE(read.filter.Match(test::FieldLayer{{SipFrom, "b ob"}}));

    ASSERT_TRUE(WriteCaptureFilterFile(path_, read.filter, read.trigger));
    const std::string written = test::ReadFile(path_);
    const CaptureFilterFile reread = ReadCaptureFilterFile(path_).value();
    // Writing what was just read must give the same bytes, so repeated saves change nothing.
    ASSERT_TRUE(WriteCaptureFilterFile(path_, reread.filter, reread.trigger));
    EXPECT_EQ(test::ReadFile(path_), written);
}

TEST_F(FilterFileTest, UnusableFilesAreRefused) {
    EXPECT_FALSE(ReadDisplayFilterFile(folder_ / "missing.dft"));
    EXPECT_FALSE(ReadDisplayFilterFile(folder_.Path()));
    // Refused at once: reading a named pipe would wait for a writer.
    ASSERT_EQ(::mkfifo((folder_ / "pipe.dft").c_str(), 0600), 0);
    EXPECT_FALSE(ReadDisplayFilterFile(folder_ / "pipe.dft"));
    EXPECT_FALSE(Read("not a filter"));
    // The unclosed parenthesis is followed by 1, where the files that load have 0.
    EXPECT_FALSE(Read("1\n1\n1\n3\n1\n1\n14\nFrom\n1\n(\n1\n3\n\n")) << "invalid expression";
}

TEST_F(FilterFileTest, ExtensionEventsNeedTheirExtension) {
    const std::filesystem::path mixed = folder_ / "mixed.dft";
    {
        // Ends with this block, so the same files are read below without their extension.
        test::InstalledExtension extension;
        WriteDisplayFilterFile(path_, Filter({NumberEvent(extension, "42")}));
        WriteDisplayFilterFile(mixed, Filter({NumberEvent(extension, "42"), CTsqEvent(SipInvite)}));
        const CFrameFilter read = ReadDisplayFilterFile(mixed).value();
        EXPECT_TRUE(read.MatchItem(test::FakeItem(extension.protocol, "42")));
        EXPECT_FALSE(read.MatchItem(test::FakeItem(extension.protocol, "43")));
    }
    // Nothing but the extension's event is in this file, so it is refused whole. The mixed file
    // loses that event alone and keeps its Invite.
    EXPECT_FALSE(ReadDisplayFilterFile(path_));
    EXPECT_TRUE(ReadDisplayFilterFile(mixed).value().FindEvent(FilterProtocolId::Sip, SipInvite));
    // Exactly two messages, in the order of the two reads above, so the reading with the extension
    // installed reported nothing.
    EXPECT_THAT(host_.Take(), ElementsAre(HasSubstr("will not be loaded"), HasSubstr("will be ignored")));
}

}  // namespace
}  // namespace tamsor
