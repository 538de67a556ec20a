/*
 * Checks the TDM boards from the text of a channel list up to the set-up and link status windows,
 * with simulated boards in place of a driver. InitTdmBoards takes a boot result from the boot
 * service or boots the boards itself, then merges what the boards report with their stored
 * settings. The board driver, span states, span names and frame sources are shared by the whole
 * process, so tests that change them put them back or start by resetting them.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <cstring>
#include <thread>

#include "app/application/tamsorix_app.h"
#include "app/capture/adapter_list.h"
#include "app/frame/main_frame.h"
#include "app/tdm/link_status_dlg.h"
#include "app/tdm/tdm_board_config.h"
#include "app/tdm/tdm_boards.h"
#include "app/tdm/tdm_setup_sheet.h"
#include "engine/base/registry_key.h"
#include "engine/capture/frame_database.h"
#include "engine/layers/tdm/span_names.h"
#include "libs/spantap/boot_status.h"
#include "libs/spantap/simulated_boards.h"
#include "tests/support/qt/help_check.h"
#include "tests/support/qt/scripted_prompts.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

using spantap::CSimulatedBoards;
using spantap::SimulatedBoard;

// Both ends are included, and a first above last gives an empty list.
std::vector<std::uint32_t> Range(std::uint32_t first, std::uint32_t last) {
    std::vector<std::uint32_t> values;
    for (std::uint32_t value = first; value <= last; ++value) {
        values.push_back(value);
    }
    return values;
}

TEST(ChannelList, ReadsRunsAndNumbersAndWritesThemBackInOrder) {
    struct Case {
        const char* text;
        std::vector<std::uint32_t> channels;
        const char* written;
    };
    // Parsing keeps the typed order and repeats, while formatting sorts, drops repeats and joins
    // neighbours: 5,1,2,3 stays in that order as channels but is written 1-3,5. Spaces and commas
    // both separate, and empty places between them are skipped. A run that goes down yields
    // nothing, and text without digits reads as 0.
    const Case cases[] = {
        {"1-31", Range(1, 31), "1-31"},
        {"1-24,25", Range(1, 25), "1-25"},
        {"5,1,2,3", {5, 1, 2, 3}, "1-3,5"},
        {"5-3", {}, ""},
        {"3,3", {3, 3}, "3"},
        {" 7  9,,11 ", {7, 9, 11}, "7,9,11"},
        {"x", {0}, "0"},
        {"12345-2", {}, ""},  // only three digits before the dash count: 345
        {"1-2,4-5,7", {1, 2, 4, 5, 7}, "1-2,4-5,7"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(ParseChannelList(test.text), test.channels) << test.text;
        EXPECT_EQ(FormatChannelList(ParseChannelList(test.text)).toStdString(), test.written) << test.text;
    }
    // The text names 200 times 1000 channels, so the list is cut at 65536.
    EXPECT_EQ(ParseChannelList(QString("0-999,").repeated(200)).size(), 65536u) << "bounded";
}

class TdmBoards : public testing::Test {
protected:
    // The empty run folder keeps a boot service on the test machine from answering. Span states
    // are static and would otherwise carry over from the test before.
    TdmBoards() {
        ::setenv("BOARDBOOT_RUN_DIR", run_.Path().c_str(), 1);
        CTdmBoards::ResetSpanStates();
    }
    ~TdmBoards() override {
        spantap::SetBoardDriver(nullptr);
        ::unsetenv("BOARDBOOT_RUN_DIR");
        // The stored settings outlive a test, so the keys of the two boards used here are deleted.
        for (int board = 0; board < 2; ++board) {
            CRegistryKey().DeleteKey(CTdmBoards::KeyName(board).toStdString());
        }
    }
    // The driver is handed over, and the returned pointer only observes it: it is valid until the
    // next SetBoardDriver. The second argument is the result that booting these boards reports.
    CSimulatedBoards* Install(std::vector<SimulatedBoard> boards, std::uint32_t boot) {
        auto simulated = std::make_unique<CSimulatedBoards>(std::move(boards), boot);
        CSimulatedBoards* raw = simulated.get();
        spantap::SetBoardDriver(std::move(simulated));
        return raw;
    }
    test::TempFolder run_;
};

TEST_F(TdmBoards, WithoutBoardsOnlyTheProgressShows) {
    spantap::SetBoardDriver(nullptr);
    std::vector<bool> progress;
    CTdmBoards boards;
    boards.InitTdmBoards([&](bool working) { progress.push_back(working); });
    EXPECT_EQ(progress, (std::vector<bool>{true, false}));
    EXPECT_EQ(boards.BoardCount(), 0);
    EXPECT_TRUE(boards.IsInitialised());
    CRegistryKey key;
    EXPECT_FALSE(key.Open("TMDBOARD0", RegistryAccess::ReadOnly));
}

TEST_F(TdmBoards, ReadsEachBoardsSettingsAndWritesThemWhole) {
    SimulatedBoard t1{.type = spantap::BoardType::T1, .maxChannels = 24, .lineType = 2, .frameType = 3};
    CSimulatedBoards* simulated = Install({t1, SimulatedBoard{}}, 9);
    {
        CRegistryKey key;
        // Only board 1 has stored settings, so board 0 shows what is filled in when there are
        // none.
        ASSERT_TRUE(key.Create("TMDBOARD1"));
        key.SetString("SpanAChannels", "1-24,25");
        key.SetString("SpanALabel", "North");
        key.SetDword("Protocol", 2);
        key.Close();
    }
    CTdmBoards boards;
    boards.InitTdmBoards();
    EXPECT_EQ(simulated->BootCount(), 1) << "no boot service: the program boots the boards";
    EXPECT_EQ(boards.BootResult(), 9u);
    const auto first = boards.GetBoardConfig(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->boardType, 1u);
    EXPECT_EQ(first->lineType, 2);
    EXPECT_EQ(first->frameType, 3);
    const auto second = boards.GetBoardConfig(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->spanAChannels.size(), 25u);
    EXPECT_EQ(second->protocol, 2u);
    EXPECT_EQ(GetSpanName(1, 0), "North");
    EXPECT_FALSE(boards.GetBoardConfig(2));

    // Board 0 had no key before, so InitTdmBoards must have written its settings, defaults
    // included.
    CRegistryKey key;
    ASSERT_TRUE(key.Open("TMDBOARD0", RegistryAccess::ReadOnly));
    for (const char* name : {"SpanAChannels", "SpanBChannels", "SpanALabel", "SpanBLabel"}) {
        EXPECT_TRUE(key.QueryString(name)) << name;
    }
    EXPECT_EQ(key.QueryString("SpanALabel"), "0-Span A");
    EXPECT_EQ(key.QueryDword("Protocol"), 0u);
    EXPECT_EQ(key.QueryDword("SS7LineSpeed"), 0u);
    // The fixture does not restore span names, so North would stay for later tests.
    SetSpanName(1, 0, "1-Span A");
}

TEST_F(TdmBoards, TakesTheBootServicesResultAndLeavesTheBoardsAlone) {
    // The service answers only once its own boot of the boards has ended.
    CSimulatedBoards* simulated = Install({SimulatedBoard{}}, 9);
    const std::string path = spantap::BootStatusSocketPath();
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    // The socket already listens before this thread starts, so InitTdmBoards can connect at once
    // and must then wait out the 1.5 seconds. The four bytes are 7 with the low byte first, which
    // differs from the simulated boot's 9 and so tells the two sources apart. MSG_NOSIGNAL turns a
    // client that has hung up into an error instead of a signal that ends the process.
    std::thread service([listener] {
        const int client = ::accept(listener, nullptr, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const std::uint8_t word[4] = {7, 0, 0, 0};
        ::send(client, word, sizeof word, MSG_NOSIGNAL);
        ::close(client);
    });
    CTdmBoards boards;
    boards.InitTdmBoards();
    service.join();
    ::close(listener);
    EXPECT_EQ(boards.BootResult(), 7u);
    EXPECT_EQ(simulated->BootCount(), 0);
}

TEST_F(TdmBoards, StartUpOpensOneSourceABoardAndOffersTheSetUpOnlyWithBoards) {
    test::ScriptedPrompts prompts;
    {
        spantap::SetBoardDriver(nullptr);
        CTamsorixApp app(CTamsorixCommandLineInfo::Parse({}));
        app.InitInstance();
        EXPECT_FALSE(app.MainFrame()->Commands().Action(CommandId::TdmSetup)->isEnabled());
        EXPECT_TRUE(app.MainFrame()->Commands().Action(CommandId::LinkStatus)->isEnabled());
        EXPECT_TRUE(CFrameDatabase::Instance().GetSources().empty());
    }
    CSimulatedBoards* simulated = Install({SimulatedBoard{}, SimulatedBoard{}}, 3);
    // The boards' rows follow the network adapters' in the adapter choice, which start-up opens.
    const auto adapters = static_cast<std::uint32_t>(ListNetworkAdapters().size());
    // The selection has one bit for each row. With three network adapters, for example, the two
    // boards are bits 3 and 4, so the value is 24 and no network adapter is opened.
    SaveAdapterSelection(1u << adapters | 1u << (adapters + 1));
    CTamsorixApp app(CTamsorixCommandLineInfo::Parse({}));
    app.InitInstance();
    QApplication::processEvents();
    EXPECT_EQ(simulated->BootCount(), 1);
    EXPECT_TRUE(app.MainFrame()->Commands().Action(CommandId::TdmSetup)->isEnabled());
    EXPECT_NE(CFrameDatabase::Instance().FindSource("TDMBoard0"), nullptr);
    EXPECT_NE(CFrameDatabase::Instance().FindSource("TDMBoard1"), nullptr);
    EXPECT_EQ(CFrameDatabase::Instance().GetSources().size(), 2u);
    // The frame database outlives the app, so its sources are closed here.
    CFrameDatabase::Instance().CloseSources();
}

TEST_F(TdmBoards, SpanReportsChangeTheStatesAndTheLinkStatusWindow) {
    // The upper half of the word is the board number. No board 9 exists, so the report must change
    // nothing on board 0.
    const std::uint32_t wrongBoard = 9u << 16 | 0x0404;
    CTdmBoards::OnSpanStatus(&wrongBoard);
    EXPECT_EQ(CTdmBoards::GetSpanState(0, 0), kSpanLinkUp);

    // The low byte is the state of span 0 and the next byte that of span 1. Here 1 means the link
    // is up and 4 that it is down remotely, so span 1 alone changes. The window further down shows
    // span 1 under Span A and span 0 under Span B.
    const std::uint32_t word = 0x00000401;
    CTdmBoards::OnSpanStatus(&word);
    EXPECT_EQ(CTdmBoards::GetSpanState(0, 1), kSpanDownRemotely);
    EXPECT_EQ(CTdmBoards::GetSpanState(0, 0), kSpanLinkUp);
    const std::uint32_t odd = 0x00001003;
    CTdmBoards::OnSpanStatus(&odd);
    EXPECT_EQ(CTdmBoards::GetSpanState(0, 0), kSpanUnknown) << "3 is no state";

    spantap::SetBoardDriver(nullptr);
    CLinkStatusDlg none;
    ASSERT_EQ(none.Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(none.Tree()->topLevelItem(0)->text(0).toStdString(), "No TDM Cards Are Installed");

    // Installing boards does not set the states, so the report is sent again to replace the
    // unknown one.
    Install({SimulatedBoard{}}, 0);
    CTdmBoards::OnSpanStatus(&word);
    CLinkStatusDlg status;
    ASSERT_EQ(status.Tree()->topLevelItemCount(), 1);
    const QTreeWidgetItem* board = status.Tree()->topLevelItem(0);
    EXPECT_EQ(board->text(0).toStdString(), "Board 0");
    ASSERT_EQ(board->childCount(), 2);
    EXPECT_EQ(board->child(0)->toolTip(0).toStdString(), "Span A: The link is down remotely.");
    EXPECT_EQ(board->child(1)->toolTip(0).toStdString(), "Span B: The link is up.");
    const std::uint32_t unknown = 0x00001001;
    CTdmBoards::OnSpanStatus(&unknown);
    // Refresh has to update the rows in place, because the board pointer taken earlier is used
    // again after it.
    status.Refresh();
    EXPECT_EQ(board->child(0)->toolTip(0).toStdString(), "Span A: The link is down.  There is no signal.");
}

TEST(TdmSetup, ChecksTheTimeSlotsAndTheLabelsBeforeTakingThePage) {
    test::ScriptedPrompts prompts;
    TdmBoardConfig t1;
    t1.boardType = 1;
    CTsqTDMSetupPage page(t1);
    EXPECT_EQ(page.Title().toStdString(), "Board 0 (T1)");
    // The fields are addressed by their order on the page: 0 and 1 are the time slots of spans A
    // and B, 2 is the label of span A.
    auto edits = page.findChildren<QLineEdit*>();
    QLineEdit* spanA = edits.at(0);
    QLineEdit* spanB = edits.at(1);
    spanA->setText("1-24");
    EXPECT_FALSE(page.OnKillActive());
    EXPECT_EQ(prompts.TakeTexts(),
              std::vector<std::string>{"Selected Time slots must be in the range 0..23"});
    spanA->setText("5,1,2,3");
    spanB->setText("30");
    EXPECT_FALSE(page.OnKillActive()) << "span B is checked too";
    spanB->setText("0-23");
    edits.at(2)->clear();
    EXPECT_FALSE(page.OnKillActive());
    // The message about span B was not taken above, so this one is the last of two.
    EXPECT_EQ(prompts.TakeTexts().back(), "You must fill in a Span Label for Span A");
    edits.at(2)->setText("East");
    ASSERT_TRUE(page.OnKillActive());
    EXPECT_EQ(page.Record().spanAChannels, (std::vector<std::uint32_t>{5, 1, 2, 3}));
    EXPECT_EQ(FormatChannelList(page.Record().spanAChannels).toStdString(), "1-3,5");
    EXPECT_EQ(page.Record().spanBChannels.size(), 24u);
    EXPECT_EQ(GetSpanName(0, 0), "0-Span A") << "until OK, so that Cancel leaves the name";
    page.OnOK();
    EXPECT_EQ(GetSpanName(0, 0), "East");
    SetSpanName(0, 0, "0-Span A");

    TdmBoardConfig e1;
    e1.board = 1;
    e1.boardType = 2;
    // Protocol 3 is SS7, for which the labels may stay empty. An E1 board counts its time slots
    // from 1, so 0 is refused.
    e1.protocol = 3;
    CTsqTDMSetupPage ss7(e1);
    EXPECT_EQ(ss7.Title().toStdString(), "Board 1 (E1)");
    ss7.findChildren<QLineEdit*>().at(0)->setText("0");
    EXPECT_FALSE(ss7.OnKillActive());
    EXPECT_EQ(prompts.TakeTexts(),
              std::vector<std::string>{"Selected Time slots must be in the range 1..31"});
    ss7.findChildren<QLineEdit*>().at(0)->setText("1-31");
    ss7.findChildren<QLineEdit*>().at(2)->clear();
    EXPECT_TRUE(ss7.OnKillActive()) << "SS7 needs no labels";
    EXPECT_EQ(ss7.Record().protocol, 3u);

    TdmBoardConfig unknown;
    unknown.boardType = 0;
    EXPECT_EQ(CTsqTDMSetupPage(unknown).Title().toStdString(), "Board 0 (Unknown Type)");
}

// Plays the user, and notes which board's page is in front when the sheet refuses to go on.
class PromptsSeeingThePage : public test::ScriptedPrompts {
public:
    // Notes the page before the scripted answer is given, since the sheet may change pages
    // afterwards. Without tabs it notes -1.
    Answer AnswerMessage(const Message& message) override {
        pagesInFront.push_back(tabs ? tabs->currentIndex() : -1);
        return ScriptedPrompts::AnswerMessage(message);
    }
    QTabWidget* tabs = nullptr;
    std::vector<int> pagesInFront;
};

TEST(TdmSetup, APageThatCannotBeLeftStaysInFrontWhileItSaysWhy) {
    PromptsSeeingThePage prompts;
    TdmBoardConfig t1;
    t1.boardType = 1;
    TdmBoardConfig e1;
    e1.board = 1;
    e1.boardType = 2;
    CTDMSetupSheet sheet;
    auto* first = new CTsqTDMSetupPage(t1);
    sheet.AddPage(first);
    sheet.AddPage(new CTsqTDMSetupPage(e1));
    prompts.tabs = sheet.findChild<QTabWidget*>();
    ASSERT_NE(prompts.tabs, nullptr);
    QLineEdit* spanA = first->findChildren<QLineEdit*>().at(0);
    spanA->setText("24");
    // 24 is one past the last T1 time slot, so page 0 refuses to be left. QTabWidget announces a
    // change after switching, so the sheet has to bring page 0 back before it shows the message,
    // or the user would read it over the wrong board.
    prompts.tabs->setCurrentIndex(1);
    EXPECT_EQ(prompts.TakeTexts(),
              std::vector<std::string>{"Selected Time slots must be in the range 0..23"});
    EXPECT_EQ(prompts.pagesInFront, std::vector<int>{0}) << "the T1 board's message, over the T1 board";
    EXPECT_EQ(prompts.tabs->currentIndex(), 0);
    spanA->setText("23");
    prompts.tabs->setCurrentIndex(1);
    EXPECT_EQ(prompts.tabs->currentIndex(), 1);
    // The record takes the new text once the page has let go.
    EXPECT_EQ(sheet.Records().at(0).spanAChannels, std::vector<std::uint32_t>{23});
}

TEST(TdmWindows, HelpOpensTheirOwnPages) {
    test::ScriptedPrompts prompts;
    CLinkStatusDlg status;
    // The name is the help page expected for this window, so a window that opened a general page
    // would fail.
    test::ExpectOwnHelpPage(status, prompts, "TDM link status");
    CTDMSetupSheet sheet;
    test::ExpectOwnHelpPage(sheet, prompts, "TDM board set-up");
}

}  // namespace
}  // namespace tamsor
