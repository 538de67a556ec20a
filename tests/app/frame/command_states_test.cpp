// Which commands of the main window are offered in each state of the document, as the user meets them.
#include <gmock/gmock.h>

#include "app/commands/command_table.h"
#include "engine/capture/sources/frame_source.h"
#include "tests/app/frame/main_frame_fixture.h"

namespace tamsor::test {
namespace {

// A source that delivers nothing, so that a capture can run without capture rights.
class SilentSource : public CFrameSource {
public:
    explicit SilentSource(CEventQueue& queue) : CFrameSource(queue, "silent0") {}
    bool Start() override { return true; }
    void Stop() override {}
};

enum State { Empty, Loaded, Capturing, Loading, Redecoding, kStates };

constexpr const char* kStateNames[] = {"empty", "loaded", "capturing", "loading", "re-decoding"};

struct Rule {
    CommandId id;
    bool enabled[kStates];
};

// Columns: empty, loaded, capturing, loading, re-decoding.
constexpr bool kNotBusy[] = {1, 1, 0, 0, 0};
constexpr bool kNoFileOperation[] = {1, 1, 1, 0, 0};
constexpr bool kAlways[] = {1, 1, 1, 1, 1};
// A re-decode has the stored frames in transit, so it is not one to cut short.
constexpr bool kStoppable[] = {0, 0, 1, 1, 0};
// The views start again with every load and re-decode, and the marks with them.
constexpr bool kHasRows[] = {0, 1, 1, 0, 0};
constexpr bool kHasMarks[] = {0, 1, 1, 0, 0};

Rule MakeRule(CommandId id, const bool (&enabled)[kStates]) {
    Rule rule{id, {}};
    std::copy(std::begin(enabled), std::end(enabled), rule.enabled);
    return rule;
}

std::vector<Rule> Rules() {
    using enum CommandId;
    std::vector<Rule> rules;
    for (const CommandId id :
         {FileNew, FileOpen, FileSave, FileSaveAs, SendMail, Import, Export, StartCapture, Refresh, Clear,
          CaptureFilters, EditCaptureFilters, NewCaptureFilters, OpenCaptureFilters, SaveCaptureFilters}) {
        rules.push_back(MakeRule(id, kNotBusy));
    }
    for (const CommandId id : {DisplayFilters, EditDisplayFilter, NewDisplayFilter, OpenDisplayFilter,
                               SaveDisplayFilter, NamingMap}) {
        rules.push_back(MakeRule(id, kNoFileOperation));
    }
    for (const CommandId id : {Print,       PrintSetup,     Exit,          FindNext,        FindPrevious,
                               ShowToolBar, ShowCallTabs,   ShowFrameList, ShowFrameDecode, ShowDataDecode,
                               ShowWatch,   ResetPositions, ShowStatusBar, CascadeCalls,    PortAssignments,
                               Preferences, CallMergeMap,   HelpContents,  HelpIndex,       HelpSearch,
                               About}) {
        rules.push_back(MakeRule(id, kAlways));
    }
    rules.push_back(MakeRule(StopCapture, kStoppable));
    rules.push_back(MakeRule(Find, kHasRows));
    rules.push_back(MakeRule(SaveMarkedPackets, kHasMarks));
    return rules;
}

class CommandStates : public MainFrameTest {
protected:
    CommandStates() {
        CFrameDatabase& database = CFrameDatabase::Instance();
        database.AddSource(std::make_unique<SilentSource>(database.GetQueue()));
        frame_.OnCaptureSourcesChanged();
    }

    ~CommandStates() override {
        document_.OnStopCapture();
        CFrameDatabase::Instance().CloseSources();
    }

    // Every rule whose command is not as it should be in the state.
    std::vector<std::string> Mismatches(State state) {
        std::vector<std::string> wrong;
        for (const Rule& rule : Rules()) {
            // A load or re-decode starts the list again, but its first rows may reach it before we look.
            const bool expected = rule.id == CommandId::Find && (state == Loading || state == Redecoding)
                                      ? RowCount() > 0
                                      : rule.enabled[state];
            if (IsEnabled(rule.id) != expected) {
                wrong.push_back(std::string(GetCommandInfo(rule.id).name) + " in " + kStateNames[state]);
            }
        }
        return wrong;
    }
};

TEST_F(CommandStates, EachCommandIsOfferedExactlyInTheStatesItsRuleAllows) {
    const auto file = WriteNativeCapture(folder_ / "calls.tsq", 2, 0);
    EXPECT_THAT(Mismatches(Empty), testing::IsEmpty());

    ASSERT_TRUE(frame_.Loader().LoadFiles({PathToQString(file)}));
    EXPECT_THAT(Mismatches(Loading), testing::IsEmpty());
    TickUntilDone();
    ASSERT_GT(RowCount(), 0);
    frame_.FrameList().SelectRow(1, {.mark = true});
    EXPECT_THAT(Mismatches(Loaded), testing::IsEmpty());

    frame_.Commands().Action(CommandId::StartCapture)->trigger();
    ASSERT_EQ(document_.GetActivity(), Activity::Capturing);
    EXPECT_THAT(Mismatches(Capturing), testing::IsEmpty());
    frame_.Commands().Action(CommandId::StopCapture)->trigger();
    EXPECT_THAT(Mismatches(Loaded), testing::IsEmpty());

    frame_.Commands().Action(CommandId::Refresh)->trigger();
    ASSERT_EQ(document_.GetActivity(), Activity::Reprocessing);
    EXPECT_THAT(Mismatches(Redecoding), testing::IsEmpty());
    // The re-decode gives the marks back.
    TickUntilDone();
    EXPECT_THAT(Mismatches(Loaded), testing::IsEmpty());
}

}  // namespace
}  // namespace tamsor::test
