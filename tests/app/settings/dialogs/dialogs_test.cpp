/*
 * Opens the settings dialogs and pages on preference structs and maps built in memory, works their
 * widgets by key, click or text, and compares the widgets, the collected messages and the stored
 * values with what is expected. For a preference page the usual path is EnsureLoaded, a change to
 * a widget, Validate and then Commit, after which the struct is read back. Message boxes are
 * answered through ScriptedPrompts, which is constructed before the dialog it serves, because some
 * dialogs report a problem while they are being built. In-place editors come and go through Qt's
 * event queue, so the list tests pump events before they look at a cell and flush deferred
 * deletions before they open the next editor.
 */
#include <gmock/gmock.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <mutex>

#include "app/settings/dialogs/add_port_mapping_dialog.h"
#include "app/settings/dialogs/advanced_preferences_page.h"
#include "app/settings/dialogs/call_merge_dialog.h"
#include "app/settings/dialogs/editable_list_ctrl.h"
#include "app/settings/dialogs/email_preferences_page.h"
#include "app/settings/dialogs/filter_dialogs.h"
#include "app/settings/dialogs/filter_tabs.h"
#include "app/settings/dialogs/hidden_options_dialog.h"
#include "app/settings/dialogs/media_pages.h"
#include "app/settings/dialogs/naming_map_dialog.h"
#include "app/settings/dialogs/port_assignments_dialog.h"
#include "app/settings/dialogs/preferences_sheet.h"
#include "app/settings/dialogs/view_preference_pages.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "controls/ladder/orl_ladder_ctrl.h"
#include "engine/layers/filter/event_field_table.h"
#include "tests/support/qt/modal_script.h"
#include "tests/support/qt/scripted_prompts.h"

namespace tamsor {
namespace {

using testing::ElementsAre;

// Returns the texts in index order, so a comparison with ElementsAre checks the sorting and the
// number of choices as well as the wording.
std::vector<std::string> ComboTexts(const QComboBox* combo) {
    std::vector<std::string> texts;
    for (int i = 0; i < combo->count(); ++i) {
        texts.push_back(combo->itemText(i).toStdString());
    }
    return texts;
}

// A sheet with an editable list above its OK and Cancel buttons, so that a key that leaks out of a cell
// would close it.
struct ListSheet {
    ListSheet() : list(new CEditableListCtrl(&sheet)) {
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &sheet);
        // Without this connection an Enter that leaked out of a cell would press OK with no
        // visible effect, and the isVisible() checks in the tests could not notice it.
        QObject::connect(buttons, &QDialogButtonBox::accepted, &sheet, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &sheet, &QDialog::reject);
        auto* layout = new QVBoxLayout(&sheet);
        layout->addWidget(list);
        layout->addWidget(buttons);
    }

    // A row whose second cell drops down the four trigger actions, showing the first.
    int AddActionRow() {
        // The columns are set before the row that fills them. Choices are numbered as in this
        // list, so 0 is "No Action", 1 "Beep", 2 "Email" and 3 "Message Box"; the cell text and
        // the combo index both start at 0 and have to agree.
        list->SetColumns({"Use", "Action"});
        const QStringList actions = {"No Action", "Beep", "Email", "Message Box"};
        const int row = list->AppendRow("row");
        list->SetItemText(row, 1, actions[0]);
        list->SetCellCombo(row, 1, actions, 0);
        return row;
    }

    // Has to stay declared before list: members are initialised in declaration order, and the
    // constructor passes &sheet to the new list as its parent. The sheet deletes the list as its
    // child, so the raw pointer below owns nothing.
    QDialog sheet;
    CEditableListCtrl* list;
};

// Edits the same cell twice, first abandoning the text and then storing it. The spy counts across
// both edits, so it has to read 0 after Escape and 1 after Enter.
TEST(EditableListTest, EscapeKeepsTheCellAndEnterStoresItOnce) {
    CEditableListCtrl list;
    list.SetColumns({"Use", "Value"});
    list.resize(300, 200);
    list.show();
    const int row = list.AppendRow("row");
    list.SetItemText(row, 1, "before");
    list.SetCellEditable(row, 1, true);
    QSignalSpy completed(&list, &CEditableListCtrl::EditComplete);

    ASSERT_TRUE(list.ShowInPlaceEdit(row, 1));
    auto* editor = list.viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, "typed");
    QTest::keyClick(editor, Qt::Key_Escape);
    // Lets whatever the key press queued run before the cell is read, so the checks see the
    // settled state and not one halfway through closing the editor.
    QCoreApplication::processEvents();
    EXPECT_EQ(list.GetItemText(row, 1), "before");
    EXPECT_EQ(completed.count(), 0);
    // processEvents() does not carry out deleteLater() requests here, since no event loop is
    // running. An editor disposed of that way would still be a child of the viewport, and the
    // findChild() below could return it instead of the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_TRUE(list.ShowInPlaceEdit(row, 1));
    editor = list.viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->setText("after");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(list.GetItemText(row, 1), "after");
    // Enter ends the edit and may also take the focus from the editor. If both were reported as a
    // finished edit, the count would be 2.
    EXPECT_EQ(completed.count(), 1);
    EXPECT_FALSE(list.ShowInPlaceEdit(row, 0)) << "column 0 is never edited in place";
}

// Sends one key per round to a freshly opened editor inside a sheet that has live OK and Cancel
// buttons. Escape goes first and Enter second, and the same sheet has to survive both, so a sheet
// closed in the first round fails the second one too.
TEST(EditableListTest, EnterAndEscapeInAnEditorLeaveTheSheetOpen) {
    ListSheet fixture;
    QDialog& sheet = fixture.sheet;
    CEditableListCtrl* list = fixture.list;
    list->SetColumns({"Use", "Value"});
    const int row = list->AppendRow("row");
    list->SetCellEditable(row, 1, true);
    sheet.show();
    for (const auto key : {Qt::Key_Escape, Qt::Key_Return}) {
        ASSERT_TRUE(list->ShowInPlaceEdit(row, 1));
        auto* editor = list->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        editor->setFocus();
        QTest::keyClick(editor, key);
        QCoreApplication::processEvents();
        // Removes the editor of this round, so that the next round's findChild() cannot pick up a
        // stale one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(sheet.isVisible()) << key;
    }
}

// A keyboard user steps through a drop-down cell's choices; only Enter, or closing the open list,
// takes one, Escape takes none, and neither key reaches the sheet's buttons.
TEST(EditableListTest, DropDownCellsStepWithTheArrowsAndTakeAChoiceOnEnter) {
    ListSheet fixture;
    QDialog& sheet = fixture.sheet;
    CEditableListCtrl* list = fixture.list;
    const int row = fixture.AddActionRow();
    QSignalSpy completed(list, &CEditableListCtrl::EditComplete);
    sheet.show();
    // Qt gives the keyboard focus only to widgets of the active window. Without this call the
    // hasFocus() checks below would fail even where the list does ask for the focus.
    QApplication::setActiveWindow(&sheet);

    // Opens the cell and returns its combo with the focus in it. The deletions are flushed first
    // so that the combo of the previous round is not found again. It returns null when no edit
    // starts, and leaves the assertion to the caller, because a fatal gtest assertion cannot be
    // used in a function that returns a value.
    const auto open = [&]() -> QComboBox* {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!list->ShowInPlaceEdit(row, 1)) {
            return nullptr;
        }
        auto* combo = list->viewport()->findChild<QComboBox*>();
        if (combo) {
            combo->setFocus();
        }
        return combo;
    };
    struct Case {
        std::vector<Qt::Key> keys;
        const char* shown;  // the cell's text afterwards
        int completions;    // edits reported so far
    };
    // The rounds build on each other, sharing one row and one spy. From index 0, two Downs and
    // Return give index 2, "Email", with one edit reported. Down then moves to 3, but Escape drops
    // it, so text and count stay. Three Ups go 2, 1, 0 and stay at 0, and Enter stores "No Action"
    // as the second edit.
    const Case cases[] = {
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "Email", 1},
        {{Qt::Key_Down, Qt::Key_Escape}, "Email", 1},
        {{Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Enter}, "No Action", 2},
    };
    for (const Case& test : cases) {
        // A guarded pointer, because the last key ends the edit and the combo may be gone when it
        // is looked at again. It then reads as null, which the check for a closed drop-down
        // accepts.
        const QPointer<QComboBox> combo = open();
        ASSERT_TRUE(combo);
        for (std::size_t at = 0; at < test.keys.size(); ++at) {
            QTest::keyClick(combo, test.keys[at]);
            QCoreApplication::processEvents();
            // Checked after all keys but the last, which is the Enter or Escape that is meant to
            // close the cell.
            if (at + 1 < test.keys.size()) {
                EXPECT_TRUE(combo->isVisible()) << "an arrow key takes no choice";
            }
        }
        EXPECT_EQ(list->GetItemText(row, 1), test.shown);
        EXPECT_EQ(completed.count(), test.completions) << test.shown;
        EXPECT_TRUE(!combo || !combo->isVisible()) << "the drop-down closed";
        EXPECT_TRUE(list->hasFocus()) << "the focus goes back to the list";
        EXPECT_TRUE(sheet.isVisible()) << "the key went no further than the cell";
    }
    // Closing the open list takes what it shows, as a choice made with the mouse.
    QComboBox* combo = open();
    ASSERT_TRUE(combo);
    combo->showPopup();
    QCoreApplication::processEvents();
    // Index 3 is "Message Box". Setting it while the list is open changes what the combo shows,
    // and hidePopup() then closes the list as a finished choice would.
    combo->setCurrentIndex(3);
    combo->hidePopup();
    QCoreApplication::processEvents();
    EXPECT_EQ(list->GetItemText(row, 1), "Message Box");
    // The table above left the count at 2; closing the open list adds the third.
    EXPECT_EQ(completed.count(), 3);
    EXPECT_TRUE(list->hasFocus());
}

// Escape in the open list of a drop-down cell closes it and leaves the cell as it was, unreported;
// Enter there takes the choice highlighted.
TEST(EditableListTest, EscapeInTheOpenListTakesNoChoice) {
    ListSheet fixture;
    QDialog& sheet = fixture.sheet;
    CEditableListCtrl* list = fixture.list;
    const int row = fixture.AddActionRow();
    QSignalSpy completed(list, &CEditableListCtrl::EditComplete);
    sheet.show();
    QApplication::setActiveWindow(&sheet);
    const struct {
        Qt::Key last;
        const char* shown;
        int completions;
    } cases[] = {{Qt::Key_Escape, "No Action", 0}, {Qt::Key_Return, "Beep", 1}};
    // Both rounds start from "No Action", because the first one changes nothing. Down highlights
    // "Beep" in each; Escape then leaves the cell and the count at 0, while Return stores "Beep"
    // and raises the count to 1.
    for (const auto& test : cases) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(list->ShowInPlaceEdit(row, 1));
        const QPointer<QComboBox> combo = list->viewport()->findChild<QComboBox*>();
        ASSERT_TRUE(combo);
        combo->setFocus();
        combo->showPopup();
        QCoreApplication::processEvents();
        ASSERT_TRUE(combo->view()->isVisible());
        // The open list is a popup of its own, so the keys go to its view and not to the combo, as
        // they would for a user.
        QTest::keyClick(combo->view(), Qt::Key_Down);
        QTest::keyClick(combo->view(), test.last);
        QCoreApplication::processEvents();
        EXPECT_EQ(list->GetItemText(row, 1), test.shown);
        EXPECT_EQ(completed.count(), test.completions) << test.shown;
        EXPECT_TRUE(list->hasFocus()) << test.shown;
    }
    // A click on a choice of the open list takes that choice.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(list->ShowInPlaceEdit(row, 1));
    QComboBox* combo = list->viewport()->findChild<QComboBox*>();
    ASSERT_TRUE(combo);
    combo->setFocus();
    combo->showPopup();
    QCoreApplication::processEvents();
    // Row 2 is "Email". visualRect() answers in the coordinates of the viewport, which is why the
    // mouse events below go to the viewport and not to the view itself.
    const QPoint email = combo->view()->visualRect(combo->model()->index(2, 0)).center();
    // The pointer is moved over the row before the click, as a real mouse would be, so that the
    // row is the highlighted one when the button is released.
    QTest::mouseMove(combo->view()->viewport(), email);
    QTest::mouseClick(combo->view()->viewport(), Qt::LeftButton, {}, email);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->GetItemText(row, 1), "Email");
    EXPECT_EQ(completed.count(), 2);
}

// EditNamingMap runs its sheet modally and does not return until it closes, so the steps are
// handed over beforehand as a script for the sheet with that title. The map holds one rule, so row
// 0 is the one whose match type is changed.
TEST(NamingMapTest, ArrowsAndEnterChooseAMatchTypeAndLeaveTheSheetOpen) {
    test::ScriptedPrompts prompts;
    CNamingMap map;
    map.SetDefaults();
    map.AddEntry({true, "10.0.0.1", "Proxy", NameMatchType::Exact, true});
    const test::ModalScript script("Edit Naming Map", [](QDialog& sheet) {
        QApplication::setActiveWindow(&sheet);
        auto* list = sheet.findChild<CEditableListCtrl*>();
        ASSERT_TRUE(list);
        constexpr int kMatchType = 3;
        ASSERT_TRUE(list->ShowInPlaceEdit(0, kMatchType));
        auto* combo = list->viewport()->findChild<QComboBox*>();
        ASSERT_TRUE(combo);
        combo->setFocus();
        // The cell starts at "Exact", the first of two types. The first Down reaches "RegEx", the
        // second has nowhere further to go, and Return stores it.
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}) {
            QTest::keyClick(combo, key);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(list->GetItemText(0, kMatchType), "RegEx") << "the last of the two match types";
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_TRUE(list->hasFocus());
        // Ends the modal sheet so that the call below can return; rejecting it is what makes that
        // call give false.
        sheet.reject();
    });
    EXPECT_FALSE(EditNamingMap(nullptr, map));
    // The expectations inside the script count for something only if it was run, so this has to be
    // checked as well.
    EXPECT_TRUE(script.Ran());
}

// The list sits on the first page of a tab widget with a button after it. Tab has to move the
// focus to that button, and Ctrl+Tab has to pass through the list up to the tab widget.
TEST(EditableListTest, TabLeavesTheListAndCtrlTabTurnsThePage) {
    QTabWidget sheet;
    auto* page = new QWidget;
    auto* list = new CEditableListCtrl(page);
    auto* after = new QPushButton("Defaults", page);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(list);
    layout->addWidget(after);
    sheet.addTab(page, "Values");
    sheet.addTab(new QWidget, "Other");
    list->SetColumns({"Use", "Value"});
    // Several editable rows give a Tab that walked from cell to cell somewhere to go, so such a
    // list would keep the focus and fail the check on the button.
    for (int row = 0; row < 3; ++row) {
        list->SetCellEditable(list->AppendRow("row"), 1, true);
    }
    sheet.show();
    QApplication::setActiveWindow(&sheet);
    list->setFocus();
    list->setCurrentCell(0, 1);
    QTest::keyClick(list, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus()) << "Tab stays inside the list";
    // The focus was just moved to the button, so it is put back before the second key.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(sheet.currentIndex(), 1) << "Ctrl+Tab does not reach the sheet";
}

TEST(HiddenOptionsTest, OkStoresWhatWasTypedAndDefaultsStayAfterCancel) {
    CHiddenOptionsPrefs prefs;
    prefs.SetDefaults();
    {
        CHiddenOptionsDlg dialog(prefs);
        // The boxes are told apart by position alone, so adding or reordering boxes in the dialog
        // changes what these indexes mean. The second one drives showCorvomux, as the check after
        // accept() shows.
        auto boxes = dialog.findChildren<QCheckBox*>();
        ASSERT_EQ(boxes.size(), 3);
        EXPECT_TRUE(boxes[0]->isChecked());
        EXPECT_FALSE(boxes[1]->isChecked());
        EXPECT_FALSE(boxes[2]->isChecked());
        auto* length = dialog.findChild<QLineEdit*>("OfflineBufferLen");
        EXPECT_EQ(length->text(), "1000");
        boxes[1]->setChecked(true);
        // setText() is not held back by a validator, so letters can get into a number field this
        // way. The leading digits are what counts: "12ab" is stored as 12.
        length->setText("12ab");
        dialog.accept();
    }
    EXPECT_TRUE(prefs.showCorvomux);
    EXPECT_EQ(prefs.offlineBufferLen, 12u);
    // Reads the group into a second object, so the value has to come from the store and not from
    // the struct that the dialog changed.
    CHiddenOptionsPrefs reloaded;
    reloaded.Load();
    EXPECT_EQ(reloaded.offlineBufferLen, 12u) << "OK writes the group";

    CHiddenOptionsDlg dialog(prefs);
    // At this point both the struct and the store hold showCorvomux as true. The Defaults button
    // turns it off in the struct straight away, and the Cancel that follows neither restores it
    // nor writes it, so a fresh load still gives true.
    for (auto* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == "Defaults") {
            button->click();
        }
    }
    dialog.reject();
    EXPECT_FALSE(prefs.showCorvomux) << "Defaults take effect at once and survive Cancel";
    reloaded.Load();
    EXPECT_TRUE(reloaded.showCorvomux) << "but reach the registry only with OK";
}

// The last argument says whether an extension is present. With it the count goes from 8 to 9, and
// the extra page comes at index 7, just ahead of the advanced page at index 8.
TEST(PreferencesSheetTest, OffersProtocolPropertiesOnlyWithAnExtension) {
    CPreferencesSheet without(thePreferences(), {}, false);
    EXPECT_EQ(without.PageCount(), 8);
    CPreferencesSheet with(thePreferences(), {}, true);
    EXPECT_EQ(with.PageCount(), 9);
    EXPECT_EQ(with.Tabs()->tabText(7), "Protocol Properties");
    EXPECT_EQ(with.Tabs()->tabText(8), "Advanced - Capture Settings");
}

// The refusal is read with the refused values in view, and the user stays on their page.
TEST(PreferencesSheetTest, ARefusedPageStaysInViewWhileItsMessageShows) {
    // Notes which tab is in front at the moment the message is asked for. Looking at the tab
    // afterwards would not do, since a sheet could show the message over the wrong page and turn
    // back later.
    class WatchingPrompts : public test::ScriptedPrompts {
    public:
        Answer AnswerMessage(const Message& message) override {
            shownPage = tabs ? tabs->currentIndex() : -1;
            return ScriptedPrompts::AnswerMessage(message);
        }
        // Stays null until the sheet exists, because the prompts are constructed first. A message
        // that came before then would record -1, as would a run without a message.
        QTabWidget* tabs = nullptr;
        int shownPage = -1;
    };
    WatchingPrompts prompts;
    CPreferencesSheet sheet(thePreferences(), {}, false);
    prompts.tabs = sheet.Tabs();
    auto* quality = static_cast<CVoiceQualityOptions*>(sheet.Page(PreferencesPage::VoiceQuality));
    const int qualityTab = sheet.Tabs()->indexOf(quality);
    sheet.Tabs()->setCurrentIndex(qualityTab);
    // Row 10 accepts -80 to -40, so -81 is the nearest refused value below the range. Turning to
    // another tab is what makes the sheet validate the page being left.
    quality->List()->SetItemText(10, 3, "-81");
    sheet.Tabs()->setCurrentIndex(0);
    // Exactly one message is expected, although going back to the refused page is a tab change
    // too.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.shownPage, qualityTab);
    EXPECT_EQ(sheet.Tabs()->currentIndex(), qualityTab);
    quality->List()->SetItemText(10, 3, "-70");
    sheet.Tabs()->setCurrentIndex(0);
    EXPECT_EQ(sheet.Tabs()->currentIndex(), 0);
}

// Goes through the outcomes of Validate in turn: nothing changed, a limit changed with a failing
// save, the same change with a working save, and limits that contradict each other. The host
// callbacks read local variables, so a later step can change the outcome of the save.
TEST(AdvancedPageTest, KeepsTheFramesUnlessALimitChangedAndTheSaveWorked) {
    test::ScriptedPrompts prompts;
    CMemoryLimitPrefs prefs;
    prefs.maxFrames = 1'000'000;
    prefs.maxInMemoryFrames = 1000;
    prefs.cachingSize = 8192;
    int clears = 0;
    bool saveWorks = false;
    // Callbacks that are not named here keep their defaults. The two that are given capture locals
    // by reference, so those must outlive the page.
    PreferencesHost host{.saveCurrentData = [&] { return saveWorks; }, .clearAllFrames = [&] { ++clears; }};
    CAdvancedPreferencesPage page(prefs, host);
    page.EnsureLoaded();
    EXPECT_EQ(page.MemoryEstimate()->text(), "1");
    EXPECT_EQ(page.DiskEstimate()->text(), "1442");
    EXPECT_TRUE(page.Validate());
    page.Commit();
    EXPECT_EQ(clears, 0) << "OK on an unchanged page keeps the frames";
    EXPECT_TRUE(prompts.messages.empty());

    page.TotalEdit()->setText("99999999");
    // The edit corrects itself as soon as the text changes: 99999999 is cut down to the upper
    // limit of 10000000 before any validation.
    EXPECT_EQ(page.TotalEdit()->text(), "10000000");
    // An answer has to be queued before Validate asks its question. Yes leads to the save, which
    // fails while saveWorks is false, and Validate then returns false. The same answer with
    // saveWorks set lets the page through.
    prompts.WillAnswer(Answer::Yes);
    EXPECT_FALSE(page.Validate()) << "a failed save keeps the sheet open";
    saveWorks = true;
    prompts.WillAnswer(Answer::Yes);
    EXPECT_TRUE(page.Validate());
    // 10 is below the 1000 frames that prefs allows in memory, and the total may not be smaller
    // than that part.
    page.TotalEdit()->setText("10");
    EXPECT_FALSE(page.Validate());
    EXPECT_EQ(prompts.TakeTexts().back(),
              "Max # of Frames captured must be >= to the Max # of Frames resident in Memory!");
}

// The host reports a busy document the whole time. Commit is called directly, without Validate
// before it, and still must not clear the frames.
TEST(AdvancedPageTest, ABusyDocumentMakesThePageReadOnly) {
    CMemoryLimitPrefs prefs;
    int clears = 0;
    CAdvancedPreferencesPage page(
        prefs, {.isDocumentBusy = [] { return true; }, .clearAllFrames = [&] { ++clears; }});
    page.EnsureLoaded();
    EXPECT_TRUE(page.TotalEdit()->isReadOnly());
    page.Commit();
    EXPECT_EQ(clears, 0) << "no store is resized under a running capture";
}

// Column 3 holds the value that the user edits. A fraction is accepted and cut, so "1.5" is stored
// as 1, while a whole number outside the row's range is refused with a message that names the
// range.
TEST(MediaPagesTest, VoiceQualityTakesTheWholePartAndRefusesOutOfRange) {
    test::ScriptedPrompts prompts;
    CEModelPrefs prefs;
    CVoiceQualityOptions page(prefs);
    page.EnsureLoaded();
    page.List()->SetItemText(0, 3, "1.5");
    EXPECT_TRUE(page.Validate());
    page.Commit();
    EXPECT_EQ(prefs.sendLoudnessRating, 1);
    page.List()->SetItemText(10, 3, "-81");
    EXPECT_FALSE(page.Validate());
    EXPECT_THAT(prompts.TakeTexts().back(), testing::HasSubstr("Valid Range:  -80 ... -40"));
}

// Three different numbers show where a value came from: 60 is in the stored group, 35 belongs to
// the stream, and 20 is the built-in default. The dialog opens with the stream's 35, Defaults
// changes that to 20, and the group still has 60 and its maximum of 400 at the end.
TEST(MediaPagesTest, StreamDialogDefaultsLeaveTheGroupAlone) {
    CJitterBufferPrefs prefs;
    prefs.model = {JitterBufferType::Fixed, {"60"}};
    prefs.jitterMaxValue = 400;
    StreamJitterSettings stream;
    stream.model = {JitterBufferType::Fixed, {"35"}};
    CJitterBufferOptions dialog(prefs, stream, nullptr);
    dialog.EnsureLoaded();
    EXPECT_EQ(dialog.ParameterList()->GetItemText(0, 1), "35");
    // The first type has no parameters, so the list becomes empty. Going back to the second type
    // must bring back the 35, not the default and not the group's 60.
    dialog.TypeCombo()->setCurrentIndex(0);
    EXPECT_EQ(dialog.ParameterList()->rowCount(), 0);
    dialog.TypeCombo()->setCurrentIndex(1);
    EXPECT_EQ(dialog.ParameterList()->GetItemText(0, 1), "35");
    for (auto* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == "Defaults") {
            button->click();
        }
    }
    EXPECT_EQ(dialog.Read().model.parameters, std::vector<std::string>{"20"});
    EXPECT_EQ(prefs.model.parameters, std::vector<std::string>{"60"});
    EXPECT_EQ(prefs.jitterMaxValue, 400u);
}

// The edit takes only digits, so a maximum beyond the range can still be typed, even one too long for
// any integer.
TEST(MediaPagesTest, JitterMaximumBeyondItsRangeKeepsThePageOpen) {
    test::ScriptedPrompts prompts;
    CJitterBufferPrefs prefs;
    CJitterBufferOptions page(prefs);
    page.EnsureLoaded();
    auto* maximum = page.findChild<QLineEdit*>("JitterMaxValue");
    ASSERT_NE(maximum, nullptr);
    // 1001 is one above the limit. The twenty-digit number is larger than an unsigned 64-bit
    // integer can hold, so it must not wrap round into the range. An empty text is no number and
    // is refused as well.
    for (const char* text : {"1001", "99999999999999999999", ""}) {
        maximum->setText(text);
        EXPECT_FALSE(page.Validate()) << text;
    }
    maximum->setText("1000");
    EXPECT_TRUE(page.Validate());
}

TEST(MediaPagesTest, LegendGreysTheStatesThatTheGraphsDoNotMark) {
    CMediaColorPrefs prefs;
    prefs.Of(MediaFrameState::LostFrame).check = false;
    CMediaOptions legend(prefs, CMediaOptions::Mode::Legend);
    legend.EnsureLoaded();
    EXPECT_FALSE(legend.Button(MediaFrameState::LostFrame)->isEnabled());
    EXPECT_TRUE(legend.Button(MediaFrameState::Silence)->isEnabled());
}

// Builds both modes on the same preferences. The legend has read-only buttons and no check boxes,
// so CheckBox() returns null there and callers have to allow for it; the page has both and can
// change the states.
TEST(MediaPagesTest, LegendShowsElevenStatesWithoutPalette) {
    CMediaColorPrefs prefs;
    CMediaOptions legend(prefs, CMediaOptions::Mode::Legend);
    legend.EnsureLoaded();
    EXPECT_EQ(legend.VisibleStateCount(), 11);
    EXPECT_TRUE(legend.Button(MediaFrameState::LostFrame)->IsReadOnly());
    EXPECT_EQ(legend.CheckBox(MediaFrameState::LostFrame), nullptr);

    CMediaOptions page(prefs, CMediaOptions::Mode::Page);
    page.EnsureLoaded();
    // Copied before the click, so that the last check can show that switching a state off leaves
    // its color as it was.
    const StoredColor color = prefs.Of(MediaFrameState::LostFrame).color;
    page.CheckBox(MediaFrameState::LostFrame)->click();
    EXPECT_FALSE(page.Button(MediaFrameState::LostFrame)->isEnabled());
    page.Commit();
    EXPECT_FALSE(prefs.Of(MediaFrameState::LostFrame).check);
    EXPECT_EQ(prefs.Of(MediaFrameState::LostFrame).color, color);
}

// Fill depends on End, and both start switched off. Clicking Fill therefore switches End on with
// it, and the click on End that follows switches both off again.
TEST(ViewPagesTest, CallPageShowsFillOnlyWithEnd) {
    CCallListPrefs prefs;
    prefs.groupShowEnd = false;
    prefs.groupShowFill = false;
    CCallPreferencesPage page(prefs, {});
    page.EnsureLoaded();
    page.ShowFill()->click();
    EXPECT_TRUE(page.ShowEnd()->isChecked());
    page.ShowEnd()->click();
    EXPECT_FALSE(page.ShowFill()->isChecked());
}

// Preview and validation treat the same text differently. For "0" the sample ladder falls back to
// a width of 1, so it can still be drawn, while Validate refuses anything outside 50 to 250 and
// the stored 100 stays.
TEST(ViewPagesTest, LadderPreviewNeverGoesBelowOneButOkRefusesTheValue) {
    test::ScriptedPrompts prompts;
    CLadderControlPrefs prefs;
    CLadderPreferencesPage page(prefs, {});
    page.EnsureLoaded();
    page.SpacingEdit()->setText("0");
    EXPECT_EQ(page.Sample()->GetColumnWidth(), 1);
    EXPECT_FALSE(page.Validate());
    EXPECT_EQ(prefs.ladderSpacing, 100);
    EXPECT_THAT(prompts.TakeTexts(), ElementsAre("Please enter an integer between 50 and 250."));
}

// While no spacing is chosen the ladders fit their labels; one typed on the page is kept, even the default.
TEST(ViewPagesTest, ASpacingTypedOnTheLadderPageIsKeptEvenWhereItIsTheDefault) {
    CLadderControlPrefs prefs;
    CLadderPreferencesPage page(prefs, {});
    page.EnsureLoaded();
    page.Commit();
    EXPECT_EQ(prefs.ChosenSpacing(), std::nullopt) << "OK on a page left alone chooses no spacing";

    // Selecting the old number first makes the typed one replace it. The result equals the
    // default, so comparing numbers could not show that a choice was made. Real key presses are
    // sent because setText() does not emit textEdited(), as typing does.
    page.SpacingEdit()->selectAll();
    QTest::keyClicks(page.SpacingEdit(), "100");
    page.Commit();
    EXPECT_EQ(prefs.ChosenSpacing(), 100);
}

// Up and Down do what the arrows of a spin box would, within the range, and the preview follows.
TEST(ViewPagesTest, ArrowKeysStepTheLadderNumbersWithinTheirRange) {
    CLadderControlPrefs prefs;
    CLadderPreferencesPage page(prefs, {});
    page.EnsureLoaded();
    // One step below the upper limit: the first Up gives 20 and the second has to stay there.
    page.ArrowEdit()->setText("19");
    QTest::keyClick(page.ArrowEdit(), Qt::Key_Up);
    QTest::keyClick(page.ArrowEdit(), Qt::Key_Up);
    EXPECT_EQ(page.ArrowEdit()->text(), "20");
    // Starts below the range. Down does not go to -1 but brings the number to the nearest limit,
    // 50, and the preview takes that width at once.
    page.SpacingEdit()->setText("0");
    QTest::keyClick(page.SpacingEdit(), Qt::Key_Down);
    EXPECT_EQ(page.SpacingEdit()->text(), "50");
    EXPECT_EQ(page.Sample()->GetColumnWidth(), 50);
}

// A face this machine lacks becomes the stored default; that default stays stored though another face
// draws it here.
TEST(ViewPagesTest, AMissingFontFallsBackToTheStoredDefault) {
    CLadderControlPrefs prefs;
    // A name that no installed font should have, so the page has to fall back when it loads.
    // Commit then writes the fallback, replacing the unknown name.
    prefs.font = "No Such Face Anywhere";
    CLadderPreferencesPage ladder(prefs, {});
    ladder.EnsureLoaded();
    ladder.Commit();
    EXPECT_EQ(prefs.font, "Lucida Console");

    CDecodeTreeViewPrefs decode;
    CDecodePreferencesPage page(decode, {});
    page.EnsureLoaded();
    // What the box shows may be a substitute for the stored face, depending on the fonts
    // installed. Commit must still write the stored name and not that of the substitute, or
    // opening the page would change the setting on such a machine.
    EXPECT_EQ(page.findChild<QFontComboBox*>("DecodeFont")->currentFont().family(),
              SubstituteFace("Lucida Console"));
    page.Commit();
    EXPECT_EQ(decode.font, "Lucida Console");
    EXPECT_EQ(decode.fontSize, 100);
}

// Opens the page for a name. One that no rule knows gets a row of its own after the stored one,
// not yet in use and with "<TBD>" as its replacement; PendingEditRow() tells which row is to be
// edited.
TEST(NamingMapEditorTest, ANewNameGetsAnUncheckedRowToEdit) {
    CNamingMap map;
    map.SetDefaults();
    map.AddEntry({true, "10.0.0.1", "Proxy", NameMatchType::Exact, true});
    CCustomNamingDlg page(map, "10.9.9.9", {});
    ASSERT_EQ(page.List()->rowCount(), 2);
    EXPECT_FALSE(page.List()->GetCheck(1));
    EXPECT_EQ(page.List()->GetItemText(1, 2), "<TBD>");
    EXPECT_EQ(page.List()->GetItemText(1, 3), "Exact");
    EXPECT_EQ(page.List()->GetItemText(1, 4), "Yes");
    EXPECT_EQ(page.PendingEditRow(), 1);
    EXPECT_FALSE(page.Commands().importFile->isEnabled()) << "the new row is an unapplied change";

    // "Proxy" is the replacement text of the stored rule and not its original text, yet it finds
    // row 0, so no row is added and that one is offered for editing.
    CCustomNamingDlg byReplacement(map, "Proxy", {});
    EXPECT_EQ(byReplacement.PendingEditRow(), 0);
    EXPECT_EQ(byReplacement.List()->rowCount(), 1);
}

// The stored "(" opens a group that is never closed, so it cannot be compiled. It is reported once
// while the page is built and again by Validate, which also selects the row at fault.
TEST(NamingMapEditorTest, ABadExpressionBlocksOkAndTheCatchAllSurvivesAnEmptyList) {
    test::ScriptedPrompts prompts;
    CNamingMap map;
    map.SetDefaults();
    map.AddEntry({true, "(", "Broken", NameMatchType::RegEx, true});
    CCustomNamingDlg page(map, {}, {});
    EXPECT_THAT(prompts.TakeTexts(), ElementsAre(testing::StartsWith("\"(\" is not a proper")))
        << "a bad stored rule is reported on opening";
    EXPECT_FALSE(page.Validate());
    EXPECT_EQ(
        prompts.TakeTexts().back(),
        "\"(\" is not a proper regular expression.\n\nThe item with the error will be selected when this "
        "message is closed.");
    EXPECT_EQ(page.List()->SelectedRows(), std::vector<int>{0});

    // With the list empty, the catch-all alone remains. Apply turns it into a single map entry
    // with the pattern ".*", placed in the same list as the ordinary rules.
    page.ClearAll();
    page.CatchAllCheck()->setChecked(true);
    page.CatchAllEdit()->setText("Everyone");
    ASSERT_TRUE(page.Validate());
    page.Apply();
    ASSERT_EQ(map.GetEntries().size(), 1u);
    EXPECT_EQ(map.GetEntries()[0].originalText, ".*");
    EXPECT_TRUE(page.WasApplied());
}

TEST(NamingMapEditorTest, MovesAndResolvedNamesCountAsChanges) {
    CNamingMap map;
    map.SetDefaults();
    map.AddEntry({false, "00-1a-2b-3c-4d-5e", "<TBD>", NameMatchType::Exact, true});
    map.AddEntry({false, "10.0.0.2", "<TBD>", NameMatchType::Exact, true});
    // The callback provides the addresses that the ladder shows. One of them is in the map already
    // and the other is new, which matters for the import further down.
    CCustomNamingDlg page(map, {}, [] { return QStringList{"10.0.0.2", "10.0.0.3"}; });
    page.List()->selectAll();
    std::vector<std::string> asked;
    std::mutex lock;
    page.ResolveAddresses(
        [&](const std::string& address) -> std::optional<std::string> {
            // The callback may be run by more than one thread, so the shared vector is locked
            // before it is written.
            std::lock_guard guard(lock);
            asked.push_back(address);
            return address == "192.168.1.1" ? std::optional<std::string>("router") : std::nullopt;
        },
        "IP address HW type Flags HW address Mask Device\n192.168.1.1 0x1 0x2 00:1a:2b:3c:4d:5e * eth0\n");
    EXPECT_EQ(page.List()->GetItemText(0, 2), "router");
    EXPECT_TRUE(page.List()->GetCheck(0));
    EXPECT_EQ(page.List()->GetItemText(1, 2), "<TBD>");
    EXPECT_TRUE(page.IsChanged());
    page.ImportFromLadder();
    ASSERT_EQ(page.List()->rowCount(), 3);
    EXPECT_EQ(page.List()->GetItemText(2, 1), "10.0.0.3");
}

// Filling the list checks the boxes of the rules in use, and this must not count as an edit. If it
// did, Import would be disabled as soon as the editor opened. Both map editors are held to the
// same rule.
TEST(MapEditorsTest, StoredRulesInUseAreNoUnappliedChange) {
    CNamingMap names;
    names.SetDefaults();
    names.AddEntry({true, "10.0.0.1", "Proxy", NameMatchType::Exact, true});
    CCustomNamingDlg naming(names, {}, {});
    EXPECT_FALSE(naming.IsChanged());
    EXPECT_TRUE(naming.Commands().importFile->isEnabled());
    naming.List()->SetCheck(0, false);
    EXPECT_TRUE(naming.IsChanged()) << "a click on the box still counts";

    CCallMergeMap merge;
    merge.SetDefaults();
    merge.AddLutEntry({true, "leg", "other"});
    CCallMergeSheet sheet(merge, false);
    EXPECT_FALSE(sheet.LutPage()->IsChanged());
    EXPECT_TRUE(sheet.LutPage()->Commands().importFile->isEnabled());
}

TEST(CallMergeEditorTest, RulesPageOffersFieldsByIdAndGuardsUnavailableRules) {
    test::ScriptedPrompts prompts;
    CCallMergeMap map;
    map.SetDefaults();
    CCallMergeSheet sheet(map, false);
    auto* page = sheet.RulesPage();
    EXPECT_EQ(page->CallLeg().protocol->count(), 12) << "no Corvomux unless it is shown";
    page->CallLeg().protocol->setCurrentIndex(0);
    for (int i = 0; i < page->CallLeg().field->count(); ++i) {
        // Each item carries its criterion id as data. Looking the field up by that id and
        // comparing names shows that text and id belong together, whatever order the box lists
        // them in.
        const auto* field =
            FindEventField(static_cast<FilterCriterionId>(page->CallLeg().field->itemData(i).toInt()));
        ASSERT_TRUE(field);
        EXPECT_EQ(page->CallLeg().field->itemText(i).toStdString(), field->name) << "items carry field ids";
    }
    // The first match type does without expressions, so their fields and the lookup table option
    // are disabled on both legs; the second type makes the option available again.
    page->MatchType()->setCurrentIndex(0);
    EXPECT_FALSE(page->CallLeg().regEx->isEnabled());
    EXPECT_FALSE(page->AssociatedLeg().regExLabel->isEnabled());
    EXPECT_FALSE(page->AssociatedLeg().slash->isEnabled());
    EXPECT_FALSE(page->UseLut()->isEnabled());
    page->MatchType()->setCurrentIndex(1);
    EXPECT_TRUE(page->UseLut()->isEnabled());
    // The variable names the group of the expression whose text is used. In "sip:555@x" the
    // expression matches "sip:555" and group 1 is "555", which the test button reports.
    page->CallLeg().regEx->setText("sip:(\\d+)");
    page->CallLeg().variable->setText("1");
    page->CallLeg().sample->setText("sip:555@x");
    page->CallLeg().test->click();
    EXPECT_EQ(page->CallLeg().result->text(), "Matches as \"555\"");

    // The associated leg has an expression but no variable yet. The rule can be added in this
    // state, but the first accept() refuses it with a message, and the second, after the variable
    // is filled in, writes it to the map.
    page->AssociatedLeg().regEx->setText("(\\d+)@");
    page->Add();
    ASSERT_EQ(page->Rules().size(), 1u);
    sheet.accept();
    EXPECT_THAT(prompts.TakeTexts().back(), testing::HasSubstr("does not have a variable selected."));
    page->AssociatedLeg().variable->setText("1");
    // setText() does not emit textEdited(), so the signal is sent by hand to let the page react as
    // it does to typing.
    page->AssociatedLeg().variable->textEdited("1");
    EXPECT_FALSE(page->Commands().importFile->isEnabled());
    sheet.accept();
    ASSERT_EQ(map.GetRules().size(), 1u);
    EXPECT_EQ(map.GetRules()[0].source.regEx, "sip:(\\d+)");
}

// The rule refers to an extension protocol that is not present here. The page must neither let the
// user switch it on nor lose what was stored, so the rule makes a full round through the sheet and
// is compared at the end.
TEST(CallMergeEditorTest, ARuleOfAMissingExtensionIsShownDisabledAndStaysUnchecked) {
    test::ScriptedPrompts prompts;
    CCallMergeMap map;
    map.SetDefaults();
    CCallMergeRule missing;
    missing.inUse = true;
    missing.inUseAsRead = true;
    missing.source = {.protocol = kFirstExtensionProtocol, .event = 0, .isExtension = true};
    missing.destination.protocol = static_cast<int>(FilterProtocolId::Sip);
    missing.destination.event = static_cast<int>(FilterCriterionId::SipFrom);
    map.AddRule(missing);
    CCallMergeSheet sheet(map, false);
    auto* page = sheet.RulesPage();
    ASSERT_EQ(page->Rules().size(), 1u);
    EXPECT_FALSE(page->List()->GetCheck(0));
    // Makes the lookup table option available before the rule is selected. That it is disabled
    // afterwards is then due to the rule and not to the match type.
    page->MatchType()->setCurrentIndex(1);
    ASSERT_TRUE(page->UseLut()->isEnabled());
    page->List()->setCurrentCell(0, 1);
    EXPECT_FALSE(page->CallLeg().group->isEnabled());
    EXPECT_FALSE(page->MatchType()->isEnabled());
    EXPECT_FALSE(page->UseLut()->isEnabled());
    page->List()->SetCheck(0, true);
    EXPECT_FALSE(page->List()->GetCheck(0));
    EXPECT_THAT(
        prompts.TakeTexts(),
        testing::Contains(testing::StartsWith("Items with an unavailable protocol can not be checked.")));
    // The box has been unchecked all along, yet the stored use of the rule survives OK, because
    // inUseAsRead keeps the value it was read with.
    sheet.accept();
    ASSERT_EQ(map.GetRules().size(), 1u);
    EXPECT_TRUE(map.GetRules()[0].unavailable);
    EXPECT_TRUE(map.GetRules()[0].inUseAsRead) << "written back as it was read";
}

// The two strings share the width the list has once its tab is shown, and again as the sheet is resized.
TEST(CallMergeEditorTest, LookupTableColumnsShareTheWidthOfTheShownList) {
    CCallMergeMap map;
    map.SetDefaults();
    map.AddLutEntry({true, "leg", "other"});
    CCallMergeSheet sheet(map, false);
    sheet.resize(900, 500);
    sheet.show();
    sheet.Tabs()->setCurrentWidget(sheet.LutPage());
    QCoreApplication::processEvents();
    CEditableListCtrl& list = *sheet.LutPage()->List();
    // Goes wider and then narrower, so columns that could only grow would fail at the last width.
    for (const int width : {900, 1300, 760}) {
        sheet.resize(width, 500);
        QCoreApplication::processEvents();
        // What the check column leaves over. With an odd number the last column takes the extra
        // pixel: 601 is split into 300 and 301, so the two always fill the list exactly.
        const int rest = list.viewport()->width() - list.columnWidth(0);
        EXPECT_EQ(list.columnWidth(1), rest / 2) << width;
        EXPECT_EQ(list.columnWidth(2), rest - rest / 2) << width;
    }
}

// Enters the same leg twice, both times in use. Both rows are written in list order, so the later
// replacement is found at index 1, and after Apply nothing is pending and Import is available
// again.
TEST(CallMergeEditorTest, LookupTableKeepsTheLaterEntryAndEditsAreWritten) {
    CCallMergeMap map;
    map.SetDefaults();
    CCallMergeLUTPage page(map);
    page.Add();
    page.Add();
    for (int row = 0; row < 2; ++row) {
        page.List()->SetCheck(row, true);
        page.List()->SetItemText(row, 1, "leg");
        page.List()->SetItemText(row, 2, row == 0 ? "first" : "second");
    }
    page.Apply();
    ASSERT_EQ(map.GetLutEntries().size(), 2u);
    EXPECT_EQ(map.GetLutEntries()[1].replacementText, "second");
    EXPECT_TRUE(page.Commands().importFile->isEnabled());
}

// A text typed into a cell is an unapplied change like any other, so Import cannot discard it; two legs
// in use that share their associated string make it a shared one.
TEST(CallMergeEditorTest, LookupTableEditsHoldImportBackAndSharedStringsAreFound) {
    CCallMergeMap map;
    map.SetDefaults();
    CCallMergeLUTPage page(map);
    page.resize(500, 300);
    page.show();
    page.Add();
    page.Add();
    for (int row = 0; row < 2; ++row) {
        // Both legs are in use and both point to "trunk", which is what makes it a shared
        // replacement once Apply has written the rows.
        page.List()->SetCheck(row, true);
        page.List()->SetItemText(row, 1, row == 0 ? "leg-a" : "leg-b");
        page.List()->SetItemText(row, 2, "trunk");
    }
    page.Apply();
    EXPECT_TRUE(map.IsSharedLutReplacement("trunk"));
    ASSERT_TRUE(page.Commands().importFile->isEnabled());

    // Uses the real editor and not SetItemText(), because the point is that finishing an edit in
    // the cell marks the page as changed. Import was just seen to be enabled, so this edit is what
    // disables it, and Export with it.
    ASSERT_TRUE(page.List()->ShowInPlaceEdit(0, 1));
    auto* editor = page.List()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("leg-c");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(page.List()->GetItemText(0, 1), "leg-c");
    EXPECT_FALSE(page.Commands().importFile->isEnabled());
    EXPECT_FALSE(page.Commands().exportFile->isEnabled());
}

// Shared ground for the filter and trigger dialogs. gtest constructs a new fixture for each test,
// so the prompts are in place before a test body builds its dialog, and messages do not carry over
// from one test to the next.
class FilterDialogTest : public testing::Test {
protected:
    // Takes the common base of the filter and the trigger tabs, so the same helper finds the SIP
    // page in either set.
    static CFilterItemPage* SipPage(CFiltersAndTriggersBase* tabs) { return tabs->FindPage("SIP"); }
    // Checks a row by its field name, so the tests do not depend on the order of rows. A name that
    // is not found fails the test, but the fatal assertion leaves just this helper and the calling
    // test runs on.
    static void Check(CFilterItemPage* page, const char* field) {
        const int row = page->FindRow(field);
        ASSERT_GE(row, 0) << field;
        page->List()->SetCheck(row, true);
    }
    test::ScriptedPrompts prompts;
};

TEST_F(FilterDialogTest, ProtocolTabsAndTheirMarks) {
    CaptureFilterEdit set;
    set.filter.SetEnabled(true);
    CFiltersAndTriggersDlg dialog(
        set, 0, {}, [](const std::string&, std::string*) { return true; }, false);
    EXPECT_EQ(dialog.FilterTabs()->PageCount(), 12);
    CFiltersAndTriggersDlg withCorvomux(
        set, 0, {}, [](const std::string&, std::string*) { return true; }, true);
    EXPECT_EQ(withCorvomux.FilterTabs()->PageCount(), 13);

    CFilterItemPage* sip = SipPage(dialog.FilterTabs());
    EXPECT_EQ(sip->List()->GetItemText(0, 0).toStdString(), "SIP Packets");
    Check(sip, "From");
    const int sipTab = dialog.FilterTabs()->Tabs()->indexOf(sip);
    // One checked event marks two levels, the protocol's own tab and the tab of the whole capture
    // filter. Unchecking the last event has to remove both marks.
    EXPECT_TRUE(dialog.FilterTabs()->IsTabMarked(sipTab));
    EXPECT_FALSE(dialog.Tabs()->tabIcon(CFiltersAndTriggersDlg::CaptureFilterTab).isNull());
    sip->List()->SetCheck(sip->FindRow("From"), false);
    EXPECT_FALSE(dialog.FilterTabs()->IsTabMarked(sipTab));
    EXPECT_TRUE(dialog.Tabs()->tabIcon(CFiltersAndTriggersDlg::CaptureFilterTab).isNull());

    // Each tab's Clear empties only its own selections.
    Check(sip, "From");
    Check(SipPage(dialog.TriggerTabs()), "Invite");
    dialog.findChild<QPushButton*>("ClearCaptureFilter")->click();
    EXPECT_EQ(sip->CheckedCount(), 0);
    EXPECT_TRUE(dialog.Result().filter.GetGroups().empty());
    EXPECT_TRUE(dialog.Tabs()->tabIcon(CFiltersAndTriggersDlg::CaptureFilterTab).isNull());
    EXPECT_EQ(SipPage(dialog.TriggerTabs())->CheckedCount(), 1);
    dialog.findChild<QPushButton*>("ClearTriggers")->click();
    EXPECT_TRUE(dialog.Result().trigger.GetGroups().empty());
}

TEST_F(FilterDialogTest, ABadExpressionBlocksOkButNotCancel) {
    CaptureFilterEdit set;
    set.filter.SetEnabled(true);
    CFiltersAndTriggersDlg dialog(
        set, 0, {}, [](const std::string&, std::string*) { return true; }, false);
    // Shown without a modal loop, so the test goes on and isVisible() can tell whether accept()
    // was refused.
    dialog.show();
    CFilterItemPage* sip = SipPage(dialog.FilterTabs());
    // Switches to regular expressions before the value is entered, so that "(" is checked as an
    // expression and not taken as plain text.
    sip->RegularExpression()->click();
    Check(sip, "From");
    sip->List()->SetItemText(sip->FindRow("From"), 1, "(");
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_THAT(prompts.TakeTexts().back(),
                testing::StartsWith("\"(\" is not a proper regular expression.\n\n "));
    EXPECT_EQ(dialog.FilterTabs()->Tabs()->currentWidget(), sip);
    // The bad value is still in the cell. Leaving without saving must not run the check that held
    // back OK.
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// What libpcap itself answers for a filter text, asked without this program.
std::string LibpcapReason(const std::string& bpf) {
    QProcess python;
    // The script gets the filter text as its argument and prints the reason when compilation
    // fails. The result types are declared because ctypes otherwise treats a result as an int,
    // which would cut a 64-bit pointer short. The machine running the tests needs python3 and the
    // pcap library.
    python.start("python3",
                 {"-c",
                  "import ctypes, ctypes.util, sys\n"
                  "pcap = ctypes.CDLL(ctypes.util.find_library('pcap'))\n"
                  "pcap.pcap_open_dead.restype = ctypes.c_void_p\n"
                  "pcap.pcap_geterr.restype = ctypes.c_char_p\n"
                  "dead = ctypes.c_void_p(pcap.pcap_open_dead(1, 65535))\n"
                  "program = ctypes.create_string_buffer(64)\n"
                  "if pcap.pcap_compile(dead, program, sys.argv[1].encode(), 1, 0xFFFFFFFF) != 0:\n"
                  "    sys.stdout.write(pcap.pcap_geterr(dead).decode())\n",
                  QString::fromStdString(bpf)});
    // The output is complete once the process has ended. An empty string can mean that the text
    // compiles or that the script did not run, so the caller has to reject it before comparing.
    python.waitForFinished();
    return python.readAllStandardOutput().toStdString();
}

// Check Syntax of a text that does not compile keeps its message and adds libpcap's reason below it.
TEST_F(FilterDialogTest, CheckSyntaxAddsLibpcapsReason) {
    CFiltersAndTriggersDlg dialog(CaptureFilterEdit{}, CFiltersAndTriggersDlg::AdvancedTab, {},
                                  DefaultBpfChecker(), false);
    // The misspelt keyword makes the text fail to compile. The real checker is used here, so its
    // reason can be compared with the one asked for separately.
    const std::string bad = "udp prot 5060";
    const std::string reason = LibpcapReason(bad);
    ASSERT_FALSE(reason.empty());
    dialog.BpfEdit()->setPlainText(QString::fromStdString(bad));
    QPushButton* check = nullptr;
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == "Check Syntax") {
            check = button;
        }
    }
    ASSERT_NE(check, nullptr);
    check->click();
    dialog.BpfEdit()->setPlainText("udp port 5060");
    check->click();
    EXPECT_THAT(prompts.TakeTexts(), ElementsAre("Error in Filter\n" + reason, "Filter is OK"));
}

// Follows one dialog from entry to result. The checker refuses just the text "bad", so the first
// accept() fails and the second succeeds, and the result then shows how each kind of input was
// converted.
TEST_F(FilterDialogTest, OkStoresValuesKindsActionsAndLimits) {
    CaptureFilterEdit set;
    set.filter.SetEnabled(true);
    set.trigger.SetEnabled(true);
    CFiltersAndTriggersDlg dialog(
        set, 1, {}, [](const std::string& text, std::string*) { return text != "bad"; }, false);
    CFilterItemPage* sip = SipPage(dialog.FilterTabs());
    sip->RegularExpression()->click();
    Check(sip, "From");
    Check(sip, "Invite");
    sip->List()->SetItemText(sip->FindRow("From"), 1, "  alice.* ");
    sip->RegularExpression()->click();  // rewrites the text events, not the test for presence

    CFilterItemPage* trigger = SipPage(dialog.TriggerTabs());
    Check(trigger, "Invite");
    trigger->List()->SetItemText(trigger->FindRow("Invite"), 2, "Beep");
    // Larger than the limit allows. It is stored as 50000 without a message, so the expectation on
    // the prompts lists the filter error alone.
    dialog.PreTriggerEdit()->setText("60000");
    dialog.BpfEdit()->setPlainText("bad");
    dialog.accept();
    EXPECT_THAT(prompts.TakeTexts(), ElementsAre("Error in Filter"));
    EXPECT_EQ(dialog.Tabs()->currentIndex(), CFiltersAndTriggersDlg::AdvancedTab);
    // The edit has several lines but a filter is one expression, so the line break is stored as a
    // space.
    dialog.BpfEdit()->setPlainText("udp\nport 5060");
    dialog.accept();

    const CaptureFilterEdit& result = dialog.Result();
    const auto* from = result.filter.FindEvent(FilterProtocolId::Sip, FilterCriterionId::SipFrom);
    ASSERT_TRUE(from);
    EXPECT_EQ(from->GetCompareText(), "alice.* ") << "only leading blanks are dropped";
    EXPECT_EQ(from->GetCompareKind(), EventCompareKind::Text);
    const auto* invite = result.filter.FindEvent(FilterProtocolId::Sip, FilterCriterionId::SipInvite);
    ASSERT_TRUE(invite);
    EXPECT_EQ(invite->GetCompareKind(), EventCompareKind::AnyValue);
    const auto* fired = result.trigger.FindEvent(FilterProtocolId::Sip, FilterCriterionId::SipInvite);
    ASSERT_TRUE(fired);
    EXPECT_EQ(fired->GetAction(), TriggerAction::Beep);
    EXPECT_EQ(result.trigger.limits.preCaptureSize, 50000u);
    EXPECT_EQ(result.filter.GetBpfText(), "udp port 5060");
}

// The two texts are an empty one and a lone minus sign. Each brings its own message, and the
// numbers the dialog was opened with, 3 and 200, stay in the result.
TEST_F(FilterDialogTest, ALimitThatIsNoNumberKeepsThePreviousOne) {
    CaptureFilterEdit set;
    set.trigger.SetEnabled(true);
    set.trigger.limits.maxTimesToTrigger = 3;
    set.trigger.limits.preCaptureSize = 200;
    CFiltersAndTriggersDlg dialog(
        set, 1, {}, [](const std::string&, std::string*) { return true; }, false);
    dialog.MaximumEdit()->setText("");
    dialog.PreTriggerEdit()->setText("-");
    dialog.accept();
    EXPECT_THAT(prompts.TakeTexts(), ElementsAre("Please enter an integer.", "Please enter an integer."));
    EXPECT_EQ(dialog.Result().trigger.limits.maxTimesToTrigger, 3u);
    EXPECT_EQ(dialog.Result().trigger.limits.preCaptureSize, 200u);
}

TEST_F(FilterDialogTest, HelpFollowsTheSharedRuleForRepeatsAndThePointer) {
    CFiltersAndTriggersDlg dialog(
        CaptureFilterEdit{}, 2, {}, [](const std::string&, std::string*) { return true; }, false);
    dialog.show();
    // Puts the dialog under the pointer, 20 pixels in from its top left corner, because the help
    // request depends on where the pointer is.
    dialog.move(QCursor::pos() - QPoint(20, 20));
    QCoreApplication::processEvents();
    // A window system may place the window elsewhere. Stopping here tells that case apart from an
    // error in the help rule.
    ASSERT_TRUE(dialog.frameGeometry().contains(QCursor::pos()));
    QTest::keyClick(&dialog, Qt::Key_F1);
    QTest::keyClick(&dialog, Qt::Key_F1);
    ASSERT_EQ(prompts.helpRequests.size(), 1u) << "a second request within a second is ignored";
    EXPECT_EQ(prompts.helpRequests[0].context, 1) << "the Advanced tab's topic";
}

TEST_F(FilterDialogTest, DisplayFilterSaveAndCloseAsksAboutAnEmptyFilter) {
    DisplayFilterEdit set;
    set.filter.SetEnabled(true);
    bool saved = false;
    // The callback records that it was called and, through the value of the assignment, reports
    // success.
    CDisplayFilterDlg dialog(
        set, [&](QWidget*, DisplayFilterEdit&) { return saved = true; }, false);
    EXPECT_TRUE(dialog.DisableButton()->isChecked() == false);
    prompts.WillAnswer(Answer::No);
    dialog.SaveAndClose();
    // Rejected is 0, which is also the result of a dialog that has not finished, so the check on
    // saved is what shows that nothing was written.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(saved);
    EXPECT_THAT(prompts.TakeTexts().back(), testing::StartsWith("You are saving a Display filter"));
}

TEST(PortMappingDialogTest, ChoiceFormListsThePortsAndSuitableTypes) {
    test::ScriptedPrompts prompts;
    const CAddPortMappingDlg::ProtocolNames names = {
        {PortProtocolId::Sip, "SIP"},           {PortProtocolId::Rtp, "RTP"},
        {PortProtocolId::H225, "H.225"},        {PortProtocolId::H245, "H.245"},
        {PortProtocolId::Corvomux, "Corvomux"}, {PortProtocolId::Rtcp, "RTCP"}};
    const CAddPortMappingDlg::TransportNames bases = {{TransportCode::Udp, "UDP"},
                                                      {TransportCode::Tcp, "TCP"}};
    // This form is opened for one packet: its two ports are the choices, and its transport is
    // fixed, so that box is disabled. The names are passed in no particular order, while the types
    // come out sorted and limited to those that suit UDP.
    CAddPortMappingDlg choice(names, bases, 5060, 1720, TransportCode::Udp);
    EXPECT_THAT(ComboTexts(choice.PortCombo()), ElementsAre("5060", "1720"));
    EXPECT_FALSE(choice.BaseCombo()->isEnabled());
    EXPECT_EQ(choice.BaseCombo()->currentText(), "UDP");
    EXPECT_THAT(ComboTexts(choice.TypeCombo()), ElementsAre("RTCP", "RTP", "SIP"));
    choice.accept();
    // A dialog that has not been accepted has the result 0. The same accept() succeeds once a type
    // is chosen, with the first port, 5060, already selected.
    EXPECT_EQ(choice.result(), 0) << "no type chosen: the dialog stays";
    choice.TypeCombo()->setCurrentText("SIP");
    choice.accept();
    EXPECT_EQ(choice.result(), QDialog::Accepted);
    EXPECT_EQ(choice.Result().port, 5060u);
    EXPECT_EQ(choice.Result().protocol, PortProtocolId::Sip);

    // Without ports the user types one and chooses the transport. Changing it to TCP fills the
    // types anew: RTP and RTCP go, and Corvomux, H.225 and H.245 come in.
    CAddPortMappingDlg free(names, bases);
    free.BaseCombo()->setCurrentText("TCP");
    EXPECT_THAT(ComboTexts(free.TypeCombo()), ElementsAre("Corvomux", "H.225", "H.245", "SIP"));
    // Chooses a type first, so that the port number is the one reason left for the refusal.
    free.TypeCombo()->setCurrentIndex(0);
    free.PortEdit()->setText("70000");
    free.accept();
    EXPECT_EQ(free.result(), 0) << "a port above 65535 is refused";
}

}  // namespace
}  // namespace tamsor

namespace tamsor {
namespace {

TEST(PortAssignmentsTest, UserMappingsCanBeAddedAndRemovedButDefaultsCannot) {
    test::ScriptedPrompts prompts;
    CPortMap portMap;
    portMap.Load();
    CPortAssignmentsDlg dialog(portMap, false);
    // Counted after loading and not assumed, because the map may hold mappings beyond the 12
    // defaults.
    const int defaults = dialog.List()->rowCount();
    EXPECT_GE(defaults, 12);
    dialog.List()->selectRow(0);
    EXPECT_FALSE(dialog.RemoveButton()->isEnabled()) << "a default port cannot be removed";
    ASSERT_TRUE(dialog.Add(5070, PortProtocolId::Sip, TransportCode::Udp));
    EXPECT_FALSE(dialog.Add(70000, PortProtocolId::Sip, TransportCode::Udp));
    dialog.ShowDefaults()->setChecked(false);
    // Hiding the defaults takes away 12 rows, and the mapping just added brings one. With 14 rows
    // at the start that leaves 3. The refused port 70000 must not have added a row, or the count
    // would be one too high.
    ASSERT_EQ(dialog.List()->rowCount(), defaults - 12 + 1);
    // The row is looked up by its port, since the position of the new mapping in the list is not
    // fixed here.
    const int custom = dialog.List()->findItems("5070", Qt::MatchExactly).value(0)->row();
    EXPECT_EQ(dialog.List()->item(custom, 3)->text(), "custom");
    dialog.List()->selectRow(custom);
    ASSERT_TRUE(dialog.RemoveButton()->isEnabled());
    dialog.RemoveSelected();
    EXPECT_TRUE(dialog.List()->findItems("5070", Qt::MatchExactly).isEmpty());
}

}  // namespace
}  // namespace tamsor
