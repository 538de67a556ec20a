/*
 * Checks what a capture trigger does when a layer matches: beep, post a message or send mail, up
 * to a limit. The fixture puts a temporary folder first in PATH, so mail goes to the sendmail
 * script that a test writes there. The recording host collects what the user would have been
 * shown.
 */
#include "engine/capture/filter/frame_trigger.h"

#include <gmock/gmock.h>

#include "engine/capture/filter/mapi_mailer.h"
#include "tests/support/engine/field_layer.h"
#include "tests/support/engine/recording_host.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

using enum FilterCriterionId;
using testing::ElementsAre;

class FrameTriggerTest : public testing::Test {
protected:
    FrameTriggerTest() {
        trigger_.SetEnabled(true);
        ::setenv("PATH", (folder_.Path().string() + ":" + searchPath_).c_str(), 1);
    }
    ~FrameTriggerTest() override { ::setenv("PATH", searchPath_.c_str(), 1); }

    void InstallSendmail(const std::string& script) {
        test::WriteFile(folder_ / "sendmail", script);
        std::filesystem::permissions(folder_ / "sendmail", std::filesystem::perms::owner_all);
    }

    // Copied before the constructor changes PATH, so that the destructor can put the old value
    // back.
    const std::string searchPath_ = std::getenv("PATH");
    const test::TempFolder folder_;
    test::RecordingHost host_;
    CFrameTrigger trigger_;
    test::FieldLayer invite_{{SipInvite, "1"}};
};

TEST_F(FrameTriggerTest, FiresTheDecidingEventsActionUpToTheLimit) {
    const std::string longName(300, 'n');
    trigger_.AddEvent({CTsqEvent(SipFrom, longName), TriggerAction::MessageBox});
    trigger_.AddEvent({CTsqEvent(SipInvite), TriggerAction::Beep});
    trigger_.limits.maxTimesToTrigger = 2;
    test::FieldLayer other{{SipTo, "ann"}};
    test::FieldLayer named{{SipFrom, longName}, {SipInvite, "1"}};

    EXPECT_FALSE(trigger_.Match(other) || other.HasTriggerMark());
    EXPECT_TRUE(trigger_.Match(invite_) && invite_.HasTriggerMark());
    // Both events match this layer and the one added first decides, so the second firing posts a
    // message instead of beeping and uses up the limit of 2.
    EXPECT_TRUE(trigger_.Match(named));
    EXPECT_FALSE(trigger_.Match(invite_));
    // The text before the name takes 24 characters, so 231 of the 300 n's fit into 255 and the
    // closing parenthesis is cut off.
    EXPECT_THAT(host_.Take(),
                ElementsAre("beep", "posted: " + ("Trigger has fired (From=" + longName).substr(0, 255)));

    // The copy can fire although the original has used up its limit.
    CFrameTrigger copy = trigger_;
    EXPECT_TRUE(copy.Match(invite_));
    copy.SetEnabled(false);
    EXPECT_FALSE(copy.Match(invite_));
}

TEST_F(FrameTriggerTest, MailTextsBecomeNeitherOptionsNorHeaders) {
    InstallSendmail("#!/bin/sh\nprintf '[%s]' \"$@\" > \"$0.out\"; cat >> \"$0.out\"\n");
    SetEmailSettings({"a@x; -b@y\r\nBcc: $(c);"});
    trigger_.AddEvent({CTsqEvent(SipInvite), TriggerAction::Email});
    trigger_.Match(invite_);
    // CR and LF each become a space, "--" keeps -b@y from being read as an option, and $(c)
    // arrives unexpanded.
    EXPECT_EQ(test::ReadFile(folder_ / "sendmail.out"),
              "[-i][--][a@x][-b@y  Bcc: $(c)]To: a@x,\n -b@y  Bcc: $(c)\n"
              "Subject: Tamsor:  Trigger has fired (Invite=1)\n\n");
    EXPECT_THAT(host_.Take(), ElementsAre());
}

TEST_F(FrameTriggerTest, MailFailuresAreShown) {
    SetEmailSettings({"a@x"});
    trigger_.AddEvent({CTsqEvent(SipInvite), TriggerAction::Email});
    // The first script runs and reports an error by its exit code; the second file is executable
    // but holds no program.
    for (const char* script : {"#!/bin/sh\nexit 77\n", "not a program"}) {
        InstallSendmail(script);
        trigger_.Match(invite_);
    }
    EXPECT_THAT(host_.Take(),
                ElementsAre("Send Mail failed to send message.", "Mail system DLL is invalid."));
}

}  // namespace
}  // namespace tamsor
