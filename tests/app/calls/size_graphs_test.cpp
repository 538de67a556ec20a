#include <gmock/gmock.h>

#include <QLineEdit>

#include "app/calls/media/stream_graphs_dlg.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "tests/support/qt/scripted_prompts.h"

namespace tamsor::test {
namespace {

TEST(SizeGraphsDialog, RefusesSizesOutsideTheFitAndTheLargestSize) {
    const CTsqPreferenceManager preferences;
    ScriptedPrompts prompts;
    CSizeGraphsDlg dialog(200, 1, 3, nullptr);
    dialog.Edit().setText("401");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_THAT(prompts.TakeTexts(), testing::ElementsAre("Valid graph size is between 200 and 400."));

    dialog.Edit().setText("400");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetMove(), CStreamGraphPage::Move::None);
    EXPECT_EQ(ReadGraphSize(), 400);

    // A fit above the largest size is still taken.
    CSizeGraphsDlg tall(450, 0, 3, nullptr);
    tall.Edit().setText("450");
    tall.accept();
    EXPECT_EQ(tall.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace tamsor::test
