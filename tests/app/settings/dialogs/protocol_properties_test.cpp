/*
 * Drives the protocol options page against real extension libraries and checks what its list
 * shows, what Validate accepts and which questions it asks. The fixture collects the extensions
 * first and then fills the preferences. A test edits list cells, calls Validate and reads the
 * result from the list, the preferences and the recorded prompts. The number of loaded frames
 * decides whether a change raises a question.
 */
#include <gmock/gmock.h>

#include <QPushButton>

#include "app/settings/dialogs/editable_list_ctrl.h"
#include "app/settings/dialogs/ext_protocol_options.h"
#include "engine/layers/protocol_extension_manager.h"
#include "tests/support/qt/scripted_prompts.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

class ProtocolPropertiesTest : public testing::Test {
protected:
    ProtocolPropertiesTest() {
        // The manager is one instance shared by the whole process, so anything an earlier test
        // collected is dropped before the folder is read. The destructor unloads again for the
        // same reason.
        extensions_.Unload();
        extensions_.CollectProtocols(test::BinFolder() / "ProtocolExtensionDlls");
        prefs_.Load();
        prefs_.SetDefaults();
        std::string ignored;
        prefs_.Validate(ignored);
    }
    ~ProtocolPropertiesTest() override { extensions_.Unload(); }

    // Compares column 1, the parameter's name, exactly. Column 0 holds the protocol and column 2
    // the value. Returns -1 if no row matches, which callers need to rule out before using the
    // row.
    int Row(const CExtProtocolOptions& page, const char* name) const {
        for (int row = 0; row < page.List()->rowCount(); ++row) {
            if (page.List()->GetItemText(row, 1) == name) {
                return row;
            }
        }
        return -1;
    }

    CProtocolExtensionManager& extensions_ = CProtocolExtensionManager::Instance();
    CExtProtocolPrefs prefs_;
    test::ScriptedPrompts prompts_;
    // Read by the host callbacks at the moment they are called, so a test can change it after the
    // page has been built.
    int frames_ = 0;
};

TEST_F(ProtocolPropertiesTest, ChoicesAreLabelledByTheirNumbers) {
    // Without any collected extension the list would have no rows to look for, so the test stops
    // here.
    ASSERT_TRUE(extensions_.HasExtensionProtocols());
    CExtProtocolOptions page(prefs_, {});
    page.EnsureLoaded();
    const int mode = Row(page, "ASSOCIATION MODE");
    const int exact = Row(page, "EXACT RTP ASSOCIATION");
    const int version = Row(page, "SCCP VERSION");
    ASSERT_GE(mode, 0);
    EXPECT_EQ(page.List()->GetItemText(mode, 2), "Liberal");
    EXPECT_EQ(page.List()->GetItemText(exact, 2), "FALSE");
    EXPECT_EQ(page.List()->GetItemText(version, 2), "Version 4.0.1");
    EXPECT_EQ(page.List()->GetItemText(mode, 0), "SCCP");
}

TEST_F(ProtocolPropertiesTest, ARefusedValueIsRolledBack) {
    CExtProtocolOptions page(prefs_, {});
    page.EnsureLoaded();
    const int length = Row(page, "SCCP MAXIMUM MESSAGE LENGTH");
    ASSERT_GE(length, 0);
    // 100 lies below the minimum of 280, so Validate has to refuse it and put 5000 back in both
    // the list and the preferences.
    page.List()->SetItemText(length, 2, "100");
    EXPECT_FALSE(page.Validate());
    EXPECT_THAT(
        prompts_.TakeTexts().back(),
        testing::HasSubstr("Value [100] of SCCP MAXIMUM MESSAGE LENGTH is less than minimum acceptable "
                           "value of 280."));
    EXPECT_EQ(page.List()->GetItemText(Row(page, "SCCP MAXIMUM MESSAGE LENGTH"), 2), "5000");
    EXPECT_EQ(prefs_.parameters["SCCP MAXIMUM MESSAGE LENGTH"].value, "5000");
}

TEST_F(ProtocolPropertiesTest, ChangesAskForWhatTheirScopeNeedsOnlyWithFramesLoaded) {
    PreferencesHost host{.frameListRowCount = [this] { return frames_; }};
    CExtProtocolOptions page(prefs_, host);
    page.EnsureLoaded();
    page.List()->SetItemText(Row(page, "SCCP MAXIMUM MESSAGE LENGTH"), 2, "4000");
    EXPECT_TRUE(page.Validate());
    EXPECT_TRUE(prompts_.messages.empty()) << "an empty frame list asks nothing";

    frames_ = 10;
    // This parameter only brings a notice about calls. The message length below is of wider scope:
    // it asks a question, and answering Yes is what sets the reprocess request.
    page.List()->SetItemText(Row(page, "SOFT BOUNDARY TIME"), 2, "6000");
    EXPECT_TRUE(page.Validate());
    EXPECT_THAT(prompts_.TakeTexts(),
                testing::ElementsAre(testing::StartsWith(
                    "In order for your new protocol parameter(s) to take effect\nany call")));
    EXPECT_FALSE(page.ReprocessRequested());

    page.List()->SetItemText(Row(page, "SCCP MAXIMUM MESSAGE LENGTH"), 2, "3000");
    // The answer has to be queued before Validate, which asks during the call.
    prompts_.WillAnswer(Answer::Yes);
    EXPECT_TRUE(page.Validate());
    EXPECT_TRUE(page.ReprocessRequested());
}

// Defaults say nothing when pressed; what they changed is asked about when the page is next saved.
TEST_F(ProtocolPropertiesTest, DefaultsAreAskedAboutAtTheNextSave) {
    PreferencesHost host{.frameListRowCount = [this] { return frames_; }};
    CExtProtocolOptions page(prefs_, host);
    page.EnsureLoaded();
    page.List()->SetItemText(Row(page, "SCCP MAXIMUM MESSAGE LENGTH"), 2, "3000");
    ASSERT_TRUE(page.Validate());
    // Raised only after 3000 has been saved, so that save asks nothing and the empty prompt list
    // below speaks for the Defaults button alone.
    frames_ = 10;
    // The button is found by its label. If none carried it, nothing would be clicked and the check
    // for 5000 below would fail.
    for (auto* button : page.findChildren<QPushButton*>()) {
        if (button->text() == "Defaults") {
            button->click();
        }
    }
    EXPECT_TRUE(prompts_.messages.empty());
    EXPECT_EQ(prefs_.parameters["SCCP MAXIMUM MESSAGE LENGTH"].value, "5000");
    prompts_.WillAnswer(Answer::Yes);
    EXPECT_TRUE(page.Validate());
    EXPECT_THAT(prompts_.TakeTexts(),
                testing::ElementsAre(testing::HasSubstr("the database must be recycled")));
    EXPECT_TRUE(page.ReprocessRequested());
}

}  // namespace
}  // namespace tamsor
