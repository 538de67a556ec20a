#include "app/widgets/help.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QUrl>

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
    for (const HelpTopicEntry& entry : kHelpTopics) {
        if (!entry.window && entry.context != help::Contents) {
            EXPECT_GT(entry.context, help::ReportViewer) << entry.title;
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

}  // namespace
}  // namespace tamsor
