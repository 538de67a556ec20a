#include <gmock/gmock.h>

#include <QTreeWidget>

#include "app/capture/adapter_select_dlg.h"
#include "tests/support/qt/help_check.h"
#include "tests/support/qt/scripted_prompts.h"

namespace tamsor {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

std::vector<std::string> Texts(const std::vector<AdapterEntry>& entries) {
    std::vector<std::string> texts;
    for (const AdapterEntry& entry : entries) {
        texts.push_back(entry.displayText);
    }
    return texts;
}

TEST(AdapterList, NumbersRepeatedDescriptionsAndAddsTheBoards) {
    const std::vector<AdapterName> adapters = {
        {"eth0", "Intel"}, {"eth1", "Intel"}, {"lo", ""}, {"eth2", "Intel"}, {"eth3", "Realtek"}};
    EXPECT_THAT(Texts(BuildAdapterList(adapters, 0)),
                ElementsAre("Intel", "Intel-1", "lo", "Intel-2", "Realtek"));
    const std::vector<AdapterEntry> withBoards = BuildAdapterList({{"eth0", ""}}, 2);
    EXPECT_THAT(Texts(withBoards),
                ElementsAre("eth0", "TDM-BOARD 0: Spans (A+B)", "TDM-BOARD 1: Spans (A+B)"));
    EXPECT_TRUE(withBoards[2].tdm);
    EXPECT_EQ(withBoards[2].board, 1u);
    // Bits stand for rows; boards have no adapter name.
    EXPECT_THAT(SelectedAdapterNames(BuildAdapterList(adapters, 1), 0b100101), ElementsAre("eth0", "lo"));
}

TEST(AdapterList, NamesEachCaptureSourceForTheFrameList) {
    const std::map<std::string, std::string> names =
        AdapterDisplayNames(BuildAdapterList({{"eth0", "Intel"}, {"eth1", "Intel"}, {"lo", ""}}, 1));
    EXPECT_THAT(
        names, ElementsAre(std::pair<const std::string, std::string>("TDMBoard0", "TDM-BOARD 0: Spans (A+B)"),
                           std::pair<const std::string, std::string>("eth0", "Intel"),
                           std::pair<const std::string, std::string>("eth1", "Intel-1"),
                           std::pair<const std::string, std::string>("lo", "lo")));
}

TEST(AdapterSelectDialog, ChecksSelectedRowsTogetherAndRemembersTheChoice) {
    test::ScriptedPrompts prompts;
    SaveAdapterSelection(0b10);
    const std::vector<AdapterEntry> entries = BuildAdapterList({{"eth0", ""}, {"eth1", ""}, {"eth2", ""}}, 0);
    CAdapterSelectDlg dialog(nullptr, entries);
    EXPECT_EQ(dialog.windowTitle(), "Set Adapter");
    EXPECT_EQ(dialog.GetSelection(), 0b10u);
    auto* list = dialog.findChild<QTreeWidget*>("adapterList");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Checked);

    list->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    dialog.accept();
    EXPECT_THAT(prompts.TakeTexts(),
                ElementsAre("You must select one or more adapters on which to capture packets!\n "));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    list->topLevelItem(0)->setSelected(true);
    list->topLevelItem(2)->setSelected(true);
    list->topLevelItem(2)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Checked);
    dialog.accept();
    EXPECT_THAT(prompts.TakeTexts(), IsEmpty());
    EXPECT_EQ(dialog.GetSelection(), 0b101u);
    EXPECT_THAT(dialog.GetSelectedAdapterNames(), ElementsAre("eth0", "eth2"));
    EXPECT_EQ(LoadAdapterSelection(), 0b101u);
}

TEST(AdapterSelectDialog, HelpOpensItsOwnPage) {
    test::ScriptedPrompts prompts;
    CAdapterSelectDlg dialog(nullptr, BuildAdapterList({{"eth0", ""}}, 0));
    test::ExpectOwnHelpPage(dialog, prompts, "Set Adapter");
}

}  // namespace
}  // namespace tamsor
