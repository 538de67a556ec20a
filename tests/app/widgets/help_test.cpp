#include "app/widgets/help.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <functional>

#include "aboutbox/support_dialog.h"
#include "app/widgets/help_catalogue.h"
#include "app/widgets/help_topics.h"
#include "app/widgets/help_window.h"

namespace tamsor {
namespace {

TEST(HelpCatalogue, FindsTopicsByNumberIndexWordAndText) {
    const CHelpCatalogue catalogue;
    ASSERT_FALSE(catalogue.Topics().empty());
    EXPECT_EQ(catalogue.Topics().front().context, 0) << "the contents page comes first";
    EXPECT_EQ(catalogue.Find(57)->title.toStdString(), "Report viewer");
    EXPECT_EQ(catalogue.Find(987654)->context, 0) << "an unknown topic shows the contents";

    const auto index = catalogue.Index();
    const auto keep = index.find("Keep File");
    ASSERT_NE(keep, index.end());
    EXPECT_EQ(keep->second->context, 57);

    const auto found = catalogue.Search("temporary  REPORT");
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front()->context, 57);
    EXPECT_TRUE(catalogue.Search("nosuchwordanywhere").empty());
}

TEST(HelpCatalogue, HasItsOwnPageForEveryContextThatAWindowAsksFor) {
    const CHelpCatalogue catalogue;
    // Each number of the table has a page of its own (not the contents that an unknown number falls back
    // to), under the table's title, and the manual has no page that the table does not know.
    for (const HelpTopicEntry& entry : kHelpTopics) {
        const HelpTopic* topic = catalogue.Find(entry.context);
        EXPECT_EQ(topic->context, entry.context) << entry.title;
        EXPECT_EQ(topic->title.toStdString(), entry.title) << entry.context;
    }
    for (const HelpTopic& topic : catalogue.Topics()) {
        EXPECT_NE(FindHelpTopic(topic.context), nullptr) << topic.title.toStdString();
    }
    // General chapters keep clear of the numbers that windows use.
    int highestWindow = 0;
    for (const HelpTopicEntry& entry : kHelpTopics) {
        highestWindow = entry.window ? std::max(highestWindow, entry.context) : highestWindow;
    }
    EXPECT_GE(highestWindow, help::ReportViewer);
    for (const HelpTopicEntry& entry : kHelpTopics) {
        if (!entry.window && entry.context != help::Contents) {
            EXPECT_GT(entry.context, highestWindow) << entry.title;
        }
    }
    EXPECT_EQ(kSupportHelpContext, help::Support) << "the support dialog asks for its page by its own number";
    EXPECT_EQ(catalogue.Find(help::CaptureFilter)->title.toStdString(),
              "Filters and Triggers: Capture Filter");

    std::vector<std::string> titles;
    for (const HelpTopic* topic : catalogue.Search("merge PLUG-IN")) {
        titles.push_back(topic->title.toStdString());
    }
    EXPECT_EQ(titles, std::vector<std::string>{"Opening, importing and saving captures"});
    bool pcapng = false;
    for (const auto& [word, topic] : catalogue.Index()) {
        pcapng = pcapng || (word == "pcapng" && topic->context == help::CaptureFiles);
    }
    EXPECT_TRUE(pcapng);
    // Every link between topics leads to a topic.
    for (const HelpTopic& topic : catalogue.Topics()) {
        QFile file(QUrl(topic.url).path().prepend(':'));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << topic.url.toStdString();
        static const QRegularExpression link(R"re(href="(\d{4})\.html")re");
        for (auto match = link.globalMatch(QString::fromUtf8(file.readAll())); match.hasNext();) {
            const int context = match.next().captured(1).toInt();
            EXPECT_EQ(catalogue.Find(context)->context, context) << topic.title.toStdString();
        }
    }
}

TEST(HelpCatalogue, ReadsTitleAndKeywordsOfAPage) {
    const HelpTopic topic = CHelpCatalogue::ParseTopic(
        7, "qrc:/help/0007.html",
        "<html><head><TITLE>\n Call  list </TITLE><meta name=\"keywords\" content=\"calls, list , \"></head>"
        "<body><p>Rows &amp; columns</p></body></html>");
    EXPECT_EQ(topic.title.toStdString(), "Call list");
    EXPECT_EQ(topic.keywords, QStringList({"calls", "list"}));
    EXPECT_TRUE(topic.text.contains("Rows & columns"));
}

TEST(HelpWindow, AnswersEveryRequestForHelp) {
    QWidget owner;
    InstallHelpWindow(&owner);
    ShowHelp(57);
    auto* window = owner.findChild<CHelpWindow*>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->CurrentUrl().endsWith("0057.html"));
    ShowHelp(HelpPage::Contents);
    EXPECT_TRUE(window->CurrentUrl().endsWith("0000.html"));
    SetHelpViewer({});
}

CHelpWindow* OpenHelpWindow() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* help = qobject_cast<CHelpWindow*>(window); help && help->isVisible()) {
            return help;
        }
    }
    return nullptr;
}

// A click as the window system delivers it: the way that a modal dialog bars from the windows it blocks.
void ClickThroughWindowSystem(QWidget& target, QPoint at) {
    QWidget* window = target.window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, target.mapTo(window, at));
    QCoreApplication::processEvents();
}

// Clicks the Contents entry of that title, and answers the file of the page that the window shows then.
std::string FollowContentsEntry(CHelpWindow& help, const QString& title) {
    auto* contents = help.findChild<QTreeWidget*>();
    const QList<QTreeWidgetItem*> found = contents->findItems(title, Qt::MatchExactly | Qt::MatchRecursive);
    EXPECT_EQ(found.size(), 1) << title.toStdString();
    if (found.size() != 1) {
        return {};
    }
    contents->scrollToItem(found[0]);
    ClickThroughWindowSystem(*contents->viewport(), contents->visualItemRect(found[0]).center());
    return QUrl(help.CurrentUrl()).fileName().toStdString();
}

// A dialog run modally as the program runs its own, with a button that the user can press.
struct ModalAsker {
    QDialog dialog;
    QPushButton* close = new QPushButton("Close", &dialog);

    explicit ModalAsker(QWidget* parent = nullptr) : dialog(parent) {
        (new QVBoxLayout(&dialog))->addWidget(close);
        QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    }
    // Runs `act` once the dialog is up and modal, then leaves the dialog by its own button.
    void Run(const std::function<void()>& act) {
        bool ran = false;
        QTimer::singleShot(0, &dialog, [&] {
            EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
            act();
            ran = true;
            // The dialog still takes the user's input beside the manual.
            ClickThroughWindowSystem(*close, close->rect().center());
        });
        dialog.exec();
        EXPECT_TRUE(ran);
        EXPECT_FALSE(dialog.isVisible()) << "the dialog's own button did not reach it";
    }
};

TEST(HelpWindow, TakesClicksBesideTheModalDialogsThatAskedForIt) {
    InstallHelpWindow(nullptr);
    QWidget owner;
    owner.show();
    ModalAsker outer(&owner);
    outer.Run([&] {
        ShowHelp(help::SetAdapter);
        CHelpWindow* help = OpenHelpWindow();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->CurrentUrl().endsWith("0005.html"));
        EXPECT_EQ(FollowContentsEntry(*help, "Fax"), "0008.html");

        // A dialog that the first one opens asks too; once it closes, the manual answers beside the first.
        ModalAsker inner(&outer.dialog);
        inner.Run([&] {
            ShowHelp(help::NamingMap);
            EXPECT_EQ(FollowContentsEntry(*help, "Watch"), "0042.html");
        });
        QCoreApplication::processEvents();
        EXPECT_EQ(FollowContentsEntry(*help, "Call list"), "0020.html");
    });
    // And with no dialog up, the manual goes on by itself.
    QCoreApplication::processEvents();
    CHelpWindow* help = OpenHelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(FollowContentsEntry(*help, "Statistics"), "0021.html");
    SetHelpViewer({});
}

// The manual was open before the dialog, which never asks for it: it still reads on beside the dialog, and
// beside one that the dialog opens in turn.
TEST(HelpWindow, TakesClicksBesideADialogThatOpensAfterIt) {
    InstallHelpWindow(nullptr);
    QWidget owner;
    owner.show();
    ShowHelp(help::FrameList);
    CHelpWindow* help = OpenHelpWindow();
    ASSERT_NE(help, nullptr);
    ModalAsker outer(&owner);
    // It stands above the dialog from then on, so it moves off the dialog where the screen has room.
    help->move(0, 0);
    outer.dialog.setFixedSize(100, 60);
    outer.dialog.move(0, 0);
    outer.Run([&] {
        QCoreApplication::processEvents();
        EXPECT_FALSE(help->frameGeometry().intersects(outer.dialog.frameGeometry()));
        EXPECT_EQ(FollowContentsEntry(*help, "Fax"), "0008.html");
        ModalAsker inner(&outer.dialog);
        inner.Run([&] {
            QCoreApplication::processEvents();
            EXPECT_EQ(FollowContentsEntry(*help, "Watch"), "0042.html");
        });
        QCoreApplication::processEvents();
        EXPECT_EQ(FollowContentsEntry(*help, "Call list"), "0020.html");
    });
    SetHelpViewer({});
}

std::string FileOfTitle(const CHelpCatalogue& catalogue, const QString& title) {
    for (const HelpTopic& topic : catalogue.Topics()) {
        if (topic.title == title) {
            return QUrl(topic.url).fileName().toStdString();
        }
    }
    return "no page titled " + title.toStdString();
}

// The Contents tab lists the manual as a reader meets it: the order of the manual's own contents page, each
// window's page under its chapter, opening folded at its top.
TEST(HelpWindow, ContentsReadInTheOrderOfTheManualsContentsPage) {
    InstallHelpWindow(nullptr);
    ShowHelp(HelpPage::Contents);
    CHelpWindow* help = OpenHelpWindow();
    ASSERT_NE(help, nullptr);
    QCoreApplication::processEvents();
    auto* contents = help->findChild<QTreeWidget*>();

    QFile front(":/help/0000.html");
    ASSERT_TRUE(front.open(QIODevice::ReadOnly));
    std::vector<std::string> linked{"0000.html"};
    static const QRegularExpression link(R"re(href="(\d{4}\.html)")re");
    for (auto match = link.globalMatch(QString::fromUtf8(front.readAll())); match.hasNext();) {
        linked.push_back(match.next().captured(1).toStdString());
    }
    std::vector<std::string> listed;
    std::vector<std::string> chapters;
    for (QTreeWidgetItemIterator at(contents); *at; ++at) {
        const QString title = (*at)->text(0);
        listed.push_back(FileOfTitle(help->Catalogue(), title));
        if (!(*at)->parent()) {
            chapters.push_back(title.toStdString());
            EXPECT_FALSE((*at)->isExpanded()) << title.toStdString();
        }
    }
    EXPECT_EQ(listed, linked);
    ASSERT_GE(chapters.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(chapters.begin(), chapters.begin() + 3),
              (std::vector<std::string>{"Contents", "Getting started", "The main window"}));

    // At its top, and the scroll bar says so.
    EXPECT_EQ(contents->itemAt(contents->viewport()->rect().topLeft() + QPoint(4, 2))->text(0), "Contents");
    EXPECT_EQ(contents->verticalScrollBar()->value(), contents->verticalScrollBar()->minimum());

    // A page asked for, or reached by a link, is the current entry, in sight under its open chapter.
    const auto expectMarked = [&](const QString& title, const QString& chapter) {
        QCoreApplication::processEvents();
        QTreeWidgetItem* current = contents->currentItem();
        ASSERT_NE(current, nullptr) << title.toStdString();
        EXPECT_EQ(current->text(0), title);
        ASSERT_NE(current->parent(), nullptr);
        EXPECT_EQ(current->parent()->text(0), chapter);
        EXPECT_TRUE(current->parent()->isExpanded());
        EXPECT_TRUE(contents->viewport()->rect().contains(contents->visualItemRect(current)))
            << title.toStdString();
    };
    ShowHelp(help::ReportViewer);
    expectMarked("Report viewer", "Opening, importing and saving captures");
    help->findChild<QTextBrowser*>()->setSource(QUrl("0021.html"));
    expectMarked("Statistics", "The main window");
    EXPECT_EQ(QUrl(help->CurrentUrl()).fileName().toStdString(), "0021.html");
    SetHelpViewer({});
}

}  // namespace
}  // namespace tamsor
