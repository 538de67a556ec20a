#include "aboutbox/support_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QSplitter>
#include <QTextBrowser>
#include <QTreeWidget>

#include "aboutbox/about_library.h"

namespace tamsor {
namespace {

TEST(SupportDialog, NamesTheProductAndComposesTheSupportMail) {
    CSupportDialog dialog("TsqViewer", nullptr, "", "");
    EXPECT_EQ(dialog.Title().toStdString(), "Tamsor Viewer Support");
    EXPECT_EQ(SupportMailUrl(kSupportEmailAddress, dialog.Title()).toStdString(),
              std::string("mailto:") + kSupportEmailAddress + "?subject=Tamsor%20Viewer%20Support&body=");
    // Without version information the title is " Support", and its blank is escaped too.
    CSupportDialog unknown("NoSuchModule", nullptr, "web.example", "help@web.example");
    EXPECT_EQ(unknown.Title().toStdString(), " Support");
    EXPECT_EQ(SupportMailUrl("help@web.example", unknown.Title()).toStdString(),
              "mailto:help@web.example?subject=%20Support&body=");
}

TEST(SupportDialog, ShowsTheSupportTextWithBothAddressesAsLinks) {
    CSupportDialog dialog("Tamsorix", nullptr, "web.example", "help@web.example");
    const auto* tree = dialog.findChild<QTreeWidget*>();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->currentItem()->text(0).toStdString(), "Support");
    const auto* pane = dialog.findChild<QTextBrowser*>();
    const QString text = pane->toPlainText();
    EXPECT_TRUE(text.startsWith("If you need help:"));
    EXPECT_TRUE(text.contains("web.example"));
    EXPECT_TRUE(text.contains("attach the .tsq file."));
    EXPECT_EQ(pane->toHtml().count("href="), 2);
}

TEST(SupportDialog, HelpGoesToTheSupportTopicThroughTheHandler) {
    int shown = -1;
    Obx_SetHelpHandler([&](int context) { shown = context; });
    CSupportDialog dialog("Tamsorix", nullptr, "", "");
    dialog.findChild<QAction*>("help")->trigger();
    EXPECT_EQ(shown, kSupportHelpContext);
    Obx_SetHelpHandler({});
}

TEST(SupportDialog, ResizingPutsTheBarAtAThirdOfTheWidth) {
    CSupportDialog dialog("Tamsorix", nullptr, "", "");
    dialog.show();
    auto* splitter = dialog.findChild<QSplitter*>("splitter");
    auto* tree = dialog.findChild<QTreeWidget*>();
    for (const int width : {900, 600}) {
        splitter->setSizes({50, 500});  // as if the user had dragged it
        dialog.resize(width, 400);
        QApplication::processEvents();
        const QWidget* bar = splitter->handle(1);
        const int centre = splitter->mapTo(&dialog, bar->geometry().center()).x();
        EXPECT_NEAR(centre, width / 3, 2) << width;
        EXPECT_EQ(tree->height(), splitter->height()) << "the tree follows the height";
    }
}

}  // namespace
}  // namespace tamsor
