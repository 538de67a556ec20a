// The recent file sets in the File menu, newest first.

#include <QActionGroup>
#include <QMenu>

#include "app/document/tamsor_ux_doc.h"
#include "app/frame/frame_wiring.h"
#include "app/frame/main_frame.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "app/widgets/qt_conversions.h"

namespace tamsor {
namespace {

void FillRecentSets(CMainFrame& frame, QActionGroup& items, QAction* before) {
    // Deleting an action also takes it out of the menu and the group. actions() returns a list of
    // its own, so the deletions do not disturb the loop over it.
    qDeleteAll(items.actions());
    for (const RecentFilesEntry& entry : thePreferences().recentFiles.entries) {
        QStringList paths;
        for (const std::filesystem::path& file : entry.files) {
            paths << PathToQString(file);
        }
        QAction* item = items.addAction(PlainMenuText(ToQString(entry.title)));
        item->setStatusTip(paths.join(", "));
        item->setEnabled(!frame.Document().IsBusy());
        // Queued, because the menu may be filled again while the files load.
        QObject::connect(
            item, &QAction::triggered, &frame, [&frame, paths] { frame.Loader().LoadFiles(paths); },
            Qt::QueuedConnection);
        frame.Menus().file->insertAction(before, item);
        // The next item goes above this one, so the last entry ends up on top: entries A, B, C
        // appear as C, B, A, followed by the separator.
        before = item;
    }
}

}  // namespace

void WireRecentSets(CMainFrame& frame) {
    QMenu* menu = frame.Menus().file;
    // The separator is the fixed anchor for each filling. It is not in the group, so the items are
    // deleted without it.
    QAction* separator = menu->insertSeparator(frame.Commands().Action(CommandId::Exit));
    auto* items = new QActionGroup(menu);
    QObject::connect(menu, &QMenu::aboutToShow, &frame,
                     [&frame, items, separator] { FillRecentSets(frame, *items, separator); });
}

}  // namespace tamsor
