/*
 * Runs the commands that edit settings through the main window and checks what they change in the
 * document, the views, the status panes and the stored settings. Each test creates a script for
 * the dialog's title, triggers the command or emits the view's signal, and lets the script fill in
 * and close the dialog while the call waits. Changes to the display then need ticks of the window
 * before rows or labels are read. Some settings outlive the window, so the tests that alter them
 * put them back at their end.
 */
#include <gmock/gmock.h>

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "app/application/command_line_info.h"
#include "app/calls/ladder/ladder_commands.h"
#include "app/calls/list/ladder_view.h"
#include "app/frame/tamsor_ux_view.h"
#include "app/settings/dialogs/add_port_mapping_dialog.h"
#include "app/settings/dialogs/editable_list_ctrl.h"
#include "app/settings/dialogs/filter_dialogs.h"
#include "app/settings/dialogs/filter_tabs.h"
#include "engine/capture/filter/filter_descriptions.h"
#include "engine/layers/port_map.h"
#include "tests/app/frame/main_frame_fixture.h"
#include "tests/support/qt/modal_script.h"

namespace tamsor::test {
namespace {

using enum CommandId;

// Adds to the main window fixture the steps that several dialogs share, and keeps the recent
// filter lists from leaking between tests.
class SettingsCommandsTest : public MainFrameTest {
protected:
    // The document writes its recent filter files back when it goes; the next test starts from the lists
    // as they were before this one.
    void TearDown() override {
        document_.GetRecentCaptureFilters() = captureFiltersBefore_;
        document_.GetRecentDisplayFilters() = displayFiltersBefore_;
    }

    // These copies are made while the fixture is built, before a test body can save a filter file
    // and so add it to the lists.
    const CFilterRecentList captureFiltersBefore_{"FilterMRU"};
    const CFilterRecentList displayFiltersBefore_{"DFilterMRU"};

    // Two calls of an INVITE from 10.0.0.1 and a "486 Busy Here" back: four rows.
    void LoadTwoCalls() {
        const auto path = WriteNativeCapture(folder_ / "calls.tsq", 2, 0);
        ASSERT_TRUE(frame_.Loader().LoadFiles({PathToQString(path)}));
        TickUntilDone();
        ASSERT_EQ(RowCount(), 4);
    }

    // Ticks the INVITE row on the SIP page of any dialog with these filter tabs. Page and row are
    // looked up by their names, so the test does not depend on their order. The ASSERT macros
    // return from this function without a value, which is why it must be void.
    static void CheckInvite(CFiltersAndTriggersBase* tabs) {
        CFilterItemPage* sip = tabs->FindPage("SIP");
        ASSERT_NE(sip, nullptr);
        const int row = sip->FindRow("Invite");
        ASSERT_GE(row, 0);
        sip->List()->SetCheck(row, true);
    }

    static void ClickOk(QDialog& dialog) {
        QDialogButtonBox* buttons = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        // Clicking the button runs whatever the dialog has tied to it, which a direct call of
        // accept could pass by.
        buttons->button(QDialogButtonBox::Ok)->click();
    }

    // Reads the labels as the ladder shows them, in node order, so a renamed node appears under
    // its new name.
    QStringList LadderNodes() const {
        const COrlLadderCtrl& ladder = frame_.MainView().Ladder().Ladder();
        QStringList labels;
        for (int node = 0; node < ladder.GetNodeCount(); ++node) {
            labels << ladder.GetNodeLabel(node);
        }
        return labels;
    }
};

TEST_F(SettingsCommandsTest, EachOptionsCommandOpensItsEditor) {
    const struct {
        CommandId command;
        const char* title;
    } editors[] = {
        {Preferences, "Preferences"},
        {NamingMap, "Edit Naming Map"},
        {CallMergeMap, "Edit Call Merge Map"},
        {PortAssignments, "Port Assignments"},
    };
    for (const auto& editor : editors) {
        ASSERT_TRUE(IsEnabled(editor.command)) << editor.title;
        // The script must exist before the trigger, since the command does not return while its
        // modal dialog is open. It is made anew in each round and waits for that round's title.
        const ModalScript script(editor.title, [](QDialog& dialog) { dialog.reject(); });
        frame_.Commands().Action(editor.command)->trigger();
        EXPECT_TRUE(script.Ran()) << editor.title;
    }
    // Leaving an editor by reject must not raise a question or an error.
    EXPECT_TRUE(prompts_.TakeTexts().empty());
}

TEST_F(SettingsCommandsTest, PreferencesOkOnTheUnchangedAdvancedPageKeepsTheFrames) {
    LoadTwoCalls();
    const ModalScript script("Preferences", [](QDialog& dialog) {
        auto* tabs = dialog.findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        // The Advanced page is the last tab, and the check of its title guards against a page
        // added after it.
        tabs->setCurrentIndex(tabs->count() - 1);
        EXPECT_TRUE(tabs->tabText(tabs->currentIndex()).startsWith("Advanced"));
        ClickOk(dialog);
    });
    frame_.Commands().Action(Preferences)->trigger();
    ASSERT_TRUE(script.Ran());
    // If OK had started a new decode or dropped the frames, the ticks would let that show in the
    // row count.
    TickUntilDone();
    EXPECT_EQ(RowCount(), 4);
    EXPECT_TRUE(prompts_.TakeTexts().empty());
}

TEST_F(SettingsCommandsTest, ANodeRenamedFromTheLadderShowsItsNewNameThere) {
    LoadTwoCalls();
    ASSERT_TRUE(LadderNodes().contains("10.0.0.1"));
    const ModalScript script("Edit Naming Map", [](QDialog& dialog) {
        auto* rules = dialog.findChild<CEditableListCtrl*>("NamingRules");
        ASSERT_NE(rules, nullptr);
        // The editor opens with one rule already made for the address that the signal carried.
        // Column 1 holds the address and column 2 the name; the rule counts as active only once
        // its box is ticked.
        ASSERT_EQ(rules->rowCount(), 1);
        EXPECT_EQ(rules->GetItemText(0, 1), "10.0.0.1");
        rules->setFocus();
        rules->SetItemText(0, 2, "alice");
        rules->SetCheck(0, true);
        ClickOk(dialog);
    });
    // Emitting the signal takes the place of the user's choice on the ladder node and reaches the
    // same handler.
    emit frame_.MainView().Ladder().Commands().EditNamingMapRequested("10.0.0.1");
    ASSERT_TRUE(script.Ran());
    TickUntilDone();
    EXPECT_TRUE(LadderNodes().contains("alice")) << LadderNodes().join(",").toStdString();
    EXPECT_FALSE(LadderNodes().contains("10.0.0.1"));
    EXPECT_EQ(PaneText(SettingPane::NamingMap), "1 Active Item");
    // The preferences are shared by the whole process and saved, so the name "alice" would
    // otherwise turn up in later tests.
    thePreferences().namingMap.SetDefaults();
    thePreferences().namingMap.Save();
}

TEST_F(SettingsCommandsTest, DecodePacketAsStoresTheChosenPortAndDecodesAgain) {
    LoadTwoCalls();
    bool refreshed = false;
    // The connection must be made before the request, because the refresh is announced while the
    // signal below is being handled.
    QObject::connect(&document_, &CTamsorUxDoc::AboutToRefresh, &frame_, [&] { refreshed = true; });
    const ModalScript script("Add Port Mapping", [](QDialog& dialog) {
        // The cast relies on the script's title: only the port mapping dialog may carry it.
        auto& choice = static_cast<CAddPortMappingDlg&>(dialog);
        // The two entries are the source and destination ports of the packet, 5060 and 4000.
        EXPECT_EQ(choice.PortCombo()->count(), 2);
        choice.PortCombo()->setCurrentText("4000");
        choice.TypeCombo()->setCurrentText("RTP");
        choice.accept();
    });
    emit frame_.FrameList().DecodePacketAsRequested(5060, 4000, LayerTypeId::Udp);
    ASSERT_TRUE(script.Ran());
    EXPECT_TRUE(refreshed);
    // A fresh map loaded from the settings shows that the choice was stored, and not just held in
    // memory by the running window.
    CPortMap stored;
    stored.Load();
    const auto rows = stored.GetRows(false, false);
    const auto custom = std::ranges::find_if(rows, [](const PortMapRow& row) { return row.port == 4000; });
    // The checks below read through the iterator, so the test must stop here if no row has port
    // 4000.
    ASSERT_NE(custom, rows.end());
    EXPECT_EQ(custom->protocolName, "RTP");
    EXPECT_EQ(custom->transport, TransportCode::Udp);
    stored.RemoveMapping(4000, TransportCode::Udp);
    // The new mapping has started another decode, which should end before the fixture is taken
    // down.
    TickUntilDone();
}

TEST_F(SettingsCommandsTest, CaptureFiltersOpenOnTheirTabAndOkPutsTheSetInForce) {
    const ModalScript triggers("Capture and Trigger Filter: Temp", [](QDialog& dialog) {
        // Tab 1 holds the triggers and tab 0 the filters, which the second dialog of this test
        // opens on.
        EXPECT_EQ(static_cast<CFiltersAndTriggersDlg&>(dialog).Tabs()->currentIndex(), 1);
        dialog.reject();
    });
    frame_.Filters().EditCaptureFilters(CaptureFilterTab::Triggers);
    ASSERT_TRUE(triggers.Ran());

    const std::filesystem::path file = folder_ / "invites.cft";
    // The set has no file yet, so saving asks for one; the answer must be queued before the dialog
    // opens.
    prompts_.WillChooseFile(PathToQString(file));
    const ModalScript edit("Capture and Trigger Filter: Temp", [](QDialog& dialog) {
        auto& filters = static_cast<CFiltersAndTriggersDlg&>(dialog);
        EXPECT_EQ(filters.Tabs()->currentIndex(), 0);
        QTest::mouseClick(filters.EnableFilterButton(), Qt::LeftButton);
        CheckInvite(filters.FilterTabs());
        filters.SaveAndClose();
    });
    frame_.Commands().Action(NewCaptureFilters)->trigger();
    ASSERT_TRUE(edit.Ran());
    const CaptureFilterSet& set = document_.GetCaptureFilters();
    EXPECT_TRUE(set.filter.IsEnabled());
    // The tick in the dialog must arrive as an event of the set in force, not just as text in the
    // saved file.
    EXPECT_NE(set.filter.FindEvent(FilterProtocolId::Sip, FilterCriterionId::SipInvite), nullptr);
    EXPECT_EQ(set.path, PathToQString(file));
    EXPECT_NE(set.name, kUnsavedFilterName);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(PaneText(SettingPane::CaptureFilter), "SIP");
    // The database keeps the filter for the tests that follow.
    document_.SetCaptureFilters({});
    // Setting the empty set changes the document; applying it is what passes the change on to the
    // database.
    document_.ApplyCaptureFilters();
}

// What the user makes in the dialog with the mouse filters the list, is saved, and filters it again when
// it is given on the command line.
TEST_F(SettingsCommandsTest, ADisplayFilterMadeInTheDialogWorksAgainThroughTheCommandLine) {
    LoadTwoCalls();
    const std::filesystem::path file = folder_ / "invites.dft";
    prompts_.WillChooseFile(PathToQString(file));
    const ModalScript script("Display Filter: Temp", [](QDialog& dialog) {
        auto& display = static_cast<CDisplayFilterDlg&>(dialog);
        QTest::mouseClick(display.EnableButton(), Qt::LeftButton);
        CheckInvite(display.FilterTabs());
        // In a button's text a doubled ampersand stands for a literal one, so the user sees "Save
        // & Close".
        auto* save = qobject_cast<QPushButton*>(FindNamed(dialog, "Save && Close"));
        ASSERT_NE(save, nullptr);
        QTest::mouseClick(save, Qt::LeftButton);
    });
    frame_.Commands().Action(NewDisplayFilter)->trigger();
    ASSERT_TRUE(script.Ran());
    TickUntilDone();
    // Two of the four rows are INVITEs; the two busy responses are hidden.
    EXPECT_EQ(RowCount(), 2);
    EXPECT_EQ(PaneText(SettingPane::DisplayFilter), "SIP");
    ASSERT_TRUE(std::filesystem::exists(file));
    // The description is taken while the filter is in force, to be compared below with the filter
    // read from the file.
    const std::string made = DescribeFilter(document_.GetDisplayFilter().filter);

    // All four rows must be back first, or the later count of 2 could be left over from the dialog
    // and prove nothing about the file.
    document_.SetDisplayFilter({});
    document_.RefreshFrames();
    TickUntilDone();
    ASSERT_EQ(RowCount(), 4);

    // The file that the document reads at start-up.
    const auto commandLine = CTamsorixCommandLineInfo::Parse({"-dfilter", PathToQString(file)});
    const std::optional<DisplayFilterSet> started = LoadDisplayFilterFile(commandLine.displayFilterFile);
    ASSERT_TRUE(started);
    EXPECT_EQ(started->path, PathToQString(file));
    EXPECT_EQ(DescribeFilter(started->filter), made);
    // Setting the filter does not change the rows by itself: the refresh starts the work and the
    // ticks carry it to the list.
    document_.SetDisplayFilter(*started);
    document_.RefreshFrames();
    TickUntilDone();
    EXPECT_EQ(RowCount(), 2);
    EXPECT_EQ(PaneText(SettingPane::DisplayFilter), "SIP");
}

TEST_F(SettingsCommandsTest, FindMarksEveryMatchingRow) {
    LoadTwoCalls();
    const ModalScript script("Find What?", [](QDialog& dialog) {
        CheckInvite(static_cast<CFindFrameDlg&>(dialog).FilterTabs());
        auto* markAll = qobject_cast<QPushButton*>(FindNamed(dialog, "Mark All"));
        ASSERT_NE(markAll, nullptr);
        QTest::mouseClick(markAll, Qt::LeftButton);
    });
    frame_.Commands().Action(Find)->trigger();
    ASSERT_TRUE(script.Ran());
    // Each of the two calls has one INVITE, so two of the four rows are marked.
    EXPECT_EQ(frame_.FrameList().GetMarkedFrameNumbers().size(), 2u);
    // The frame list keeps the filter of the search after the dialog has closed.
    EXPECT_NE(
        frame_.FrameList().GetFindFilter().FindEvent(FilterProtocolId::Sip, FilterCriterionId::SipInvite),
        nullptr);
}

}  // namespace
}  // namespace tamsor::test
