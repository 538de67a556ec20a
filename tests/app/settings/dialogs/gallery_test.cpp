#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/settings/dialogs/add_port_mapping_dialog.h"
#include "app/settings/dialogs/call_merge_dialog.h"
#include "app/settings/dialogs/filter_dialogs.h"
#include "app/settings/dialogs/hidden_options_dialog.h"
#include "app/settings/dialogs/naming_map_dialog.h"
#include "app/settings/dialogs/preferences_sheet.h"
#include "app/settings/dialogs/settings_page.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "tests/support/qt/scripted_prompts.h"

namespace tamsor {
namespace {

// Every page of a dialog, at the dialog's own size, has the room its layout asks for; with
// TAMSOR_DIALOG_SHOTS naming a folder, each is also saved there as a picture.
class DialogGallery {
public:
    explicit DialogGallery(const char* name) : name_(name) {}

    void Check(QWidget& dialog, const QString& page = {}) {
        dialog.show();
        QCoreApplication::processEvents();
        for (QWidget* child : dialog.findChildren<QWidget*>()) {
            if (!child->isVisible() || !child->layout()) {
                continue;
            }
            const QSize needed = child->layout()->minimumSize();
            EXPECT_LE(needed.width(), child->width() + 1)
                << name_ << " " << page.toStdString() << " " << child->metaObject()->className();
            EXPECT_LE(needed.height(), child->height() + 1)
                << name_ << " " << page.toStdString() << " " << child->metaObject()->className();
        }
        const QString folder = qEnvironmentVariable("TAMSOR_DIALOG_SHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            QString file = QString(name_) + (page.isEmpty() ? "" : "-" + page) + ".png";
            file.replace(' ', '_');
            dialog.grab().save(QDir(folder).filePath(file));
        }
    }

    void CheckTabs(QWidget& dialog, QTabWidget* tabs) {
        for (int index = 0; index < tabs->count(); ++index) {
            tabs->setCurrentIndex(index);
            if (auto* page = qobject_cast<CSettingsPage*>(tabs->widget(index))) {
                page->EnsureLoaded();
            }
            Check(dialog, tabs->tabText(index));
            EXPECT_EQ(tabs->currentIndex(), index) << "a page refused to be left";
        }
    }

private:
    const char* name_;
};

TEST(DialogGalleryTest, EverySheetLeavesItsControlsTheRoomTheyNeed) {
    test::ScriptedPrompts prompts;
    {
        CPreferencesSheet sheet(thePreferences(), {}, true);
        DialogGallery("preferences").CheckTabs(sheet, sheet.Tabs());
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
        auto* page = new CCustomNamingDlg(map, {}, {}, &sheet);
        auto* layout = new QVBoxLayout(&sheet);
        layout->addWidget(page);
        sheet.resize(920, 500);
        DialogGallery("naming-map").Check(sheet);
    }
    {
        CCallMergeMap map;
        map.SetDefaults();
        CCallMergeSheet sheet(map, false);
        DialogGallery("call-merge").CheckTabs(sheet, sheet.Tabs());
    }
    {
        CaptureFilterEdit set;
        set.filter.SetEnabled(true);
        CFiltersAndTriggersDlg dialog(
            set, 0, {}, [](const std::string&) { return true; }, false);
        DialogGallery("filters-and-triggers").CheckTabs(dialog, dialog.Tabs());
    }
    {
        CDisplayFilterDlg dialog({}, {}, false);
        DialogGallery("display-filter").Check(dialog);
    }
    {
        CFindFrameDlg dialog({}, false, false);
        DialogGallery("find-frame").Check(dialog);
    }
    {
        CAddPortMappingDlg dialog({{PortProtocolId::Sip, "SIP"}}, {{TransportCode::Udp, "UDP"}}, 5060, 1720,
                                  TransportCode::Udp);
        DialogGallery("add-port-mapping").Check(dialog);
    }
}

}  // namespace
}  // namespace tamsor
