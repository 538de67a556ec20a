/*
 * Opens a range of settings dialogs in turn and measures their widgets once they are laid out. For
 * a tabbed dialog, CheckTabs selects a tab, loads its page and hands over to Check, which measures
 * through CheckRoom, saves a picture, tests the help, then shrinks the dialog and measures again.
 * Only visible widgets are measured, so a tab has to be current before its contents count. Dialogs
 * that open inside a function call are reached through a ModalScript, which has to be in place
 * before that call.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>

#include "app/settings/dialogs/add_port_mapping_dialog.h"
#include "app/settings/dialogs/call_merge_dialog.h"
#include "app/settings/dialogs/filter_dialogs.h"
#include "app/settings/dialogs/filter_tabs.h"
#include "app/settings/dialogs/hidden_options_dialog.h"
#include "app/settings/dialogs/media_pages.h"
#include "app/settings/dialogs/naming_map_dialog.h"
#include "app/settings/dialogs/port_assignments_dialog.h"
#include "app/settings/dialogs/preferences_sheet.h"
#include "app/settings/dialogs/settings_page.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "engine/layers/port_map.h"
#include "tests/support/qt/help_check.h"
#include "tests/support/qt/modal_script.h"
#include "tests/support/qt/scripted_prompts.h"

namespace tamsor {
namespace {

// Every page of a dialog, at the dialog's own size and at the smallest size it allows, has the room its
// layout asks for and shows its headings whole; with TAMSOR_DIALOG_SHOTS naming a folder, each is also
// saved there as a picture at its own size.
class DialogGallery {
public:
    explicit DialogGallery(const char* name) : name_(name) {}
    // Also checks that F1 and the Help button open the manual's own page of the dialog, or of each
    // page: the topic titled with the dialog's name, and the page's after a colon.
    DialogGallery(const char* name, test::ScriptedPrompts& prompts, QString helpTitle)
        : name_(name), prompts_(&prompts), helpTitle_(std::move(helpTitle)) {}

    // Does nothing for a gallery built without prompts. Otherwise the page becomes part of the
    // topic title: "Preferences" with a page named "X" looks for "Preferences: X", so a prefix
    // given to CheckTabs would end up in the title as well.
    void CheckHelp(QWidget& dialog, const QString& page) {
        if (prompts_) {
            test::ExpectOwnHelpPage(dialog, *prompts_,
                                    page.isEmpty() ? helpTitle_ : helpTitle_ + ": " + page);
        }
    }

    void Check(QWidget& dialog, const QString& page = {}) {
        dialog.show();
        // Showing and resizing leave layout work in the event queue. It has to run before widths
        // and heights are read, or CheckRoom would compare stale sizes.
        QCoreApplication::processEvents();
        CheckRoom(dialog, page);
        Save(dialog, page);
        CheckHelp(dialog, page);
        // Kept so that the next tab of the same dialog is measured and saved at the normal size,
        // not at the smallest one.
        const QSize own = dialog.size();
        dialog.resize(dialog.minimumSizeHint());
        QCoreApplication::processEvents();
        CheckRoom(dialog, page + " (smallest)");
        dialog.resize(own);
        QCoreApplication::processEvents();
    }

    void CheckRoom(QWidget& dialog, const QString& page) {
        for (QWidget* child : dialog.findChildren<QWidget*>()) {
            // Pages behind other tabs are not visible and may never have been laid out, so their
            // sizes mean nothing here. Widgets without a layout state no minimum to compare with.
            if (!child->isVisible() || !child->layout()) {
                continue;
            }
            const QSize needed = child->layout()->minimumSize();
            // One pixel of shortfall is tolerated, here and for the height: a layout that needs
            // 200 passes in a widget 199 wide and fails in one 198 wide.
            EXPECT_LE(needed.width(), child->width() + 1)
                << name_ << " " << page.toStdString() << " " << child->metaObject()->className();
            EXPECT_LE(needed.height(), child->height() + 1)
                << name_ << " " << page.toStdString() << " " << child->metaObject()->className();
        }
        // Headings are read in full, and a list whose last column stretches fills its width.
        for (auto* header : dialog.findChildren<QHeaderView*>()) {
            if (!header->isVisible() || header->orientation() != Qt::Horizontal) {
                continue;
            }
            for (int section = 0; section < header->count(); ++section) {
                EXPECT_GE(header->sectionSize(section), header->sectionSizeHint(section))
                    << name_ << " " << page.toStdString() << " column " << section;
            }
            if (header->stretchLastSection() && header->count() > 0) {
                // length() is the sum of the section sizes, so a smaller value than the viewport's
                // width means a gap to the right of the last column. One pixel is again allowed.
                EXPECT_GE(header->length(), header->viewport()->width() - 1)
                    << name_ << " " << page.toStdString() << " last column does not stretch";
            }
        }
    }

    void Save(QWidget& dialog, const QString& page) {
        // An unset variable reads as an empty string, so an ordinary run writes no files.
        const QString folder = qEnvironmentVariable("TAMSOR_DIALOG_SHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            // With no page the name stands alone, as in "find-frame.png"; otherwise the page
            // follows a hyphen. Spaces, which tab texts may contain, become underscores.
            QString file = QString(name_) + (page.isEmpty() ? "" : "-" + page) + ".png";
            file.replace(' ', '_');
            dialog.grab().save(QDir(folder).filePath(file));
        }
    }

    void CheckTabs(QWidget& dialog, QTabWidget* tabs, const QString& prefix = {}) {
        for (int index = 0; index < tabs->count(); ++index) {
            tabs->setCurrentIndex(index);
            // The cast gives null for tabs that are not a CSettingsPage, and these are checked as
            // they are. The others are loaded first, so that they are measured with their
            // contents.
            if (auto* page = qobject_cast<CSettingsPage*>(tabs->widget(index))) {
                page->EnsureLoaded();
            }
            Check(dialog, prefix + tabs->tabText(index));
            // If the tab widget had moved to another page, the measurements and the picture would
            // have been filed under the wrong tab's name.
            EXPECT_EQ(tabs->currentIndex(), index) << "a page refused to be left";
        }
    }

    // The protocol tabs of a filter dialog, each inside the outer tab that holds them.
    void CheckProtocolTabs(QWidget& dialog, CFiltersAndTriggersBase* protocols, const QString& prefix) {
        CheckTabs(dialog, protocols->Tabs(), prefix);
    }

private:
    const char* name_;
    // Not owned: the caller's object has to outlive the gallery. Null turns the help check off.
    test::ScriptedPrompts* prompts_ = nullptr;
    QString helpTitle_;
};

TEST(DialogGalleryTest, EverySheetLeavesItsControlsTheRoomTheyNeed) {
    // Shared by the blocks below and declared ahead of them, so it outlives the dialogs and the
    // scripts that refer to it. Each block destroys its own dialog before the next one opens.
    test::ScriptedPrompts prompts;
    {
        CPreferencesSheet sheet(thePreferences(), {}, true);
        DialogGallery("preferences", prompts, "Preferences").CheckTabs(sheet, sheet.Tabs());
    }
    {
        CHiddenOptionsDlg dialog(thePreferences().hiddenOptions);
        DialogGallery("hidden-options").Check(dialog);
    }
    {
        CNamingMap map;
        map.SetDefaults();
        map.AddEntry({true, "10.0.0.1", "Proxy", NameMatchType::Exact, true});
        map.AddEntry({true, "192\\.168\\..*", "Lab", NameMatchType::RegEx, false});
        QDialog sheet;
        // The page and its layout belong to the sheet through Qt's parent links and go away with
        // it, so neither is deleted here.
        auto* page = new CCustomNamingDlg(map, {}, {}, &sheet);
        auto* layout = new QVBoxLayout(&sheet);
        layout->addWidget(page);
        sheet.resize(920, 500);
        DialogGallery("naming-map").Check(sheet);
        // The same editor is now checked in the dialog that EditNamingMap opens itself. The
        // callback measures that dialog and then rejects it; Ran() fails the test if the dialog
        // never appeared, which would otherwise pass unnoticed.
        const test::ModalScript script("Edit Naming Map", [&prompts](QDialog& dialog) {
            DialogGallery("naming-map-sheet", prompts, "Edit Naming Map").Check(dialog);
            dialog.reject();
        });
        EditNamingMap(nullptr, map);
        EXPECT_TRUE(script.Ran());
    }
    {
        CCallMergeMap map;
        map.SetDefaults();
        CCallMergeSheet sheet(map, false);
        DialogGallery("call-merge", prompts, "Edit Call Merge Map").CheckTabs(sheet, sheet.Tabs());
    }
    {
        CaptureFilterEdit set;
        set.filter.SetEnabled(true);
        // The callback accepts any filter text and leaves the error string untouched, so no
        // capture library is needed to judge it.
        CFiltersAndTriggersDlg dialog(
            set, 0, {}, [](const std::string&, std::string*) { return true; }, false);
        DialogGallery("filters-and-triggers", prompts, "Filters and Triggers")
            .CheckTabs(dialog, dialog.Tabs());
    }
    {
        CaptureFilterEdit set;
        set.filter.SetEnabled(true);
        set.trigger.SetEnabled(true);
        CFiltersAndTriggersDlg dialog(
            set, 0, {}, [](const std::string&, std::string*) { return true; }, true);
        // Built without prompts, since "filter-" and "trigger-" would otherwise become part of the
        // help titles. The prefixes keep the pictures of the two sets of protocol tabs apart.
        DialogGallery gallery("filters-and-triggers");
        dialog.show();
        gallery.CheckProtocolTabs(dialog, dialog.FilterTabs(), "filter-");
        // The outer tab has to change first. While it is hidden, the trigger pages are not visible
        // and CheckRoom would skip them without a failure.
        dialog.Tabs()->setCurrentIndex(CFiltersAndTriggersDlg::TriggersTab);
        gallery.CheckProtocolTabs(dialog, dialog.TriggerTabs(), "trigger-");
    }
    {
        CDisplayFilterDlg dialog({}, {}, false);
        DialogGallery("display-filter", prompts, "Display Filter").Check(dialog);
        // The dialog was measured as it opens; after this click it is measured again, one protocol
        // tab at a time. The second gallery has no prompts, so those inner tabs are not expected
        // to have help pages of their own.
        dialog.EnableButton()->click();
        DialogGallery("display-filter").CheckProtocolTabs(dialog, dialog.FilterTabs(), "");
    }
    {
        CFindFrameDlg dialog({}, false, true);
        DialogGallery("find-frame", prompts, "Find What?").Check(dialog);
        DialogGallery("find-frame").CheckProtocolTabs(dialog, dialog.FilterTabs(), "");
    }
    {
        CPortMap portMap;
        portMap.Load();
        CPortAssignmentsDlg dialog(portMap, false);
        DialogGallery("port-assignments", prompts, "Port Assignments").Check(dialog);
    }
    {
        QDialog* legend = ShowMediaLegend(nullptr);
        DialogGallery("media-legend").Check(*legend);
        // The legend was created without a parent, so the test has to delete it.
        delete legend;
    }
    {
        const test::ModalScript script("Jitter : Stream", [&prompts](QDialog& dialog) {
            DialogGallery("stream-jitter", prompts, "Jitter of one stream").Check(dialog);
            dialog.reject();
        });
        EditStreamJitterSettings(nullptr, "Stream",
                                 StreamJitterSettings::FromGroup(thePreferences().jitterBuffer));
        EXPECT_TRUE(script.Ran());
    }
    {
        CAddPortMappingDlg dialog({{PortProtocolId::Sip, "SIP"}}, {{TransportCode::Udp, "UDP"}}, 5060, 1720,
                                  TransportCode::Udp);
        DialogGallery("add-port-mapping").Check(dialog);
    }
}

}  // namespace
}  // namespace tamsor
