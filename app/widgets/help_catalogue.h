// The manual's topics: one HTML page each, numbered by the context that windows ask for, with a title
// and index words. No widgets; any thread once loaded.
#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace tamsor {

struct HelpTopic {
    int context = 0;
    QString title;
    QString url;  // to show it, as "qrc:/help/0057.html"
    QStringList keywords;
    QString text;  // the page as plain text, for searching
};

class CHelpCatalogue {
public:
    // Reads every page in the folder, ":/help" by default.
    explicit CHelpCatalogue(const QString& folder = ":/help");

    // In the order of their numbers; the first is the contents page.
    const std::vector<HelpTopic>& Topics() const { return topics_; }
    // The topic for a context number; the contents page for an unknown one.
    const HelpTopic* Find(int context) const;
    // Every index word, in alphabetical order, with the topics it leads to.
    std::multimap<QString, const HelpTopic*> Index() const;
    // The topics that hold every word of the query, most mentions first.
    std::vector<const HelpTopic*> Search(const QString& query) const;

    static HelpTopic ParseTopic(int context, const QString& url, const QString& html);

private:
    std::vector<HelpTopic> topics_;
};

}  // namespace tamsor
