#include "aboutbox/about_dialog.h"

#include <gtest/gtest.h>

#include <QLockFile>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include "aboutbox/about_library.h"
#include "aboutbox/hyper_link.h"

namespace tamsor {
namespace {

TEST(AboutDialog, ListsTheVersionAndLinksToMailAboutTheProduct) {
    CAboutDialog dialog({"Tamsorix", "", "web.example", "help@web.example", false}, {});

    EXPECT_EQ(dialog.windowTitle().toStdString(), "About Tamsor");
    const auto* list = dialog.findChild<QTreeWidget*>();
    ASSERT_EQ(list->topLevelItemCount(), 12);
    EXPECT_EQ(list->topLevelItem(0)->text(0).toStdString(), "Comments:");
    EXPECT_EQ(list->topLevelItem(11)->text(0).toStdString(), "SpecialBuild:");
    EXPECT_EQ(dialog.findChildren<QPushButton*>().size(), 1) << "Support was not asked for";
    EXPECT_EQ(dialog.findChildren<CHyperLink*>().last()->Url().toEncoded().toStdString(),
              "mailto:help@web.example?subject=Information%20request%20from%20a%20Tamsor%20user");
}

TEST(AboutDialog, SettlesAtItsOwnSizeAndShowsLinksInTheLinkColour) {
    CAboutDialog dialog({"Tamsorix", "Two\nlines", "web.example", "help@web.example", true}, {});
    dialog.show();
    QCoreApplication::processEvents();
    const QSize settled = dialog.size();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.size(), settled);
    EXPECT_LT(settled.width(), 900) << "the version list must not widen the box without end";
    for (const CHyperLink* link : dialog.findChildren<CHyperLink*>()) {
        EXPECT_EQ(link->palette().color(link->foregroundRole()), dialog.palette().color(QPalette::Link));
    }
}

TEST(AboutDialog, HiddenSequenceRestartsAfterAWrongKeyAndCanBeRepeated) {
    int runs = 0;
    CAboutDialog dialog({}, {"aBc", [&] { ++runs; }});
    dialog.show();
    const auto type = [&](std::string_view keys) {
        for (const char key : keys) {
            QTest::keyClick(dialog.windowHandle(), key);
        }
        QCoreApplication::processEvents();
    };

    type("abxc");
    EXPECT_EQ(runs, 0);
    type("aabc");
    EXPECT_EQ(runs, 0) << "the wrong key does not count as a new start";
    type("abcabc");
    EXPECT_EQ(runs, 2);
}

TEST(InstanceLock, ExistsExactlyWhileItsCreatorHoldsIt) {
    std::unique_ptr<QLockFile> first;
    std::unique_ptr<QLockFile> second;
    EXPECT_FALSE(Obx_CheckForMutex("lock", first, false));
    EXPECT_FALSE(Obx_CheckForMutex("lock", first, true));
    EXPECT_TRUE(Obx_CheckForMutex("lock", second, true));
    first.reset();
    EXPECT_FALSE(Obx_CheckForMutex("lock", second, true));
}

}  // namespace
}  // namespace tamsor
