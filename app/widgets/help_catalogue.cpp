/*
 * Reads a folder of HTML help pages into memory once, on construction, and answers lookups by
 * number, keyword and text from there. What Find, Index and Search return points into topics_, so
 * it is valid only as long as the catalogue and its list stay in place.
 */
#include "app/widgets/help_catalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>

namespace tamsor {

CHelpCatalogue::CHelpCatalogue(const QString& folder) {
    const QDir dir(folder);
    for (const QString& name : dir.entryList({"*.html"}, QDir::Files, QDir::Name)) {
        bool numbered = false;
        // The file "12.html" becomes topic 12, while "index.html" has no number and is skipped, as
        // is a file that cannot be opened.
        const int context = QFileInfo(name).baseName().toInt(&numbered);
        QFile file(dir.filePath(name));
        if (!numbered || !file.open(QIODevice::ReadOnly)) {
            continue;
        }
        // A folder that starts with a colon, such as ":/help", lies in Qt's resources and needs
        // the qrc scheme instead of a file URL.
        const QString url = folder.startsWith(':') ? "qrc" + dir.filePath(name)
                                                   : QUrl::fromLocalFile(dir.filePath(name)).toString();
        topics_.push_back(ParseTopic(context, url, QString::fromUtf8(file.readAll())));
    }
    // The fallback in Find and the order of equal results in Search depend on this order.
    std::sort(topics_.begin(), topics_.end(),
              [](const HelpTopic& a, const HelpTopic& b) { return a.context < b.context; });
}

HelpTopic CHelpCatalogue::ParseTopic(int context, const QString& url, const QString& html) {
    HelpTopic topic{context, {}, url, {}, {}};
    // The lazy match ends at the first closing tag, and a title may run over several lines, which
    // simplified() joins. Without a match the title is empty.
    static const QRegularExpression title(
        "<title>(.*?)</title>",
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression keywords(R"re(<meta\s+name="keywords"\s+content="([^"]*)")re",
                                             QRegularExpression::CaseInsensitiveOption);
    topic.title = title.match(html).captured(1).simplified();
    for (const QString& word : keywords.match(html).captured(1).split(',', Qt::SkipEmptyParts)) {
        if (!word.trimmed().isEmpty()) {
            topic.keywords.append(word.trimmed());
        }
    }
    // Reduces the page to plain text, so that Search does not count words in the markup.
    QTextDocument document;
    document.setHtml(html);
    topic.text = document.toPlainText();
    return topic;
}

const HelpTopic* CHelpCatalogue::Find(int context) const {
    const auto found = std::find_if(topics_.begin(), topics_.end(),
                                    [context](const HelpTopic& topic) { return topic.context == context; });
    if (found != topics_.end()) {
        return &*found;
    }
    // An unknown number gets the topic with the lowest number; null comes back only from an empty
    // catalogue.
    return topics_.empty() ? nullptr : &topics_.front();
}

std::multimap<QString, const HelpTopic*> CHelpCatalogue::Index() const {
    std::multimap<QString, const HelpTopic*> index;
    for (const HelpTopic& topic : topics_) {
        for (const QString& word : topic.keywords) {
            index.emplace(word, &topic);
        }
    }
    return index;
}

std::vector<const HelpTopic*> CHelpCatalogue::Search(const QString& query) const {
    const QStringList words = query.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    std::vector<std::pair<qsizetype, const HelpTopic*>> found;
    // With no words, the flag below would stay true and the whole catalogue would be returned.
    if (words.isEmpty()) {
        return {};
    }
    for (const HelpTopic& topic : topics_) {
        qsizetype mentions = 0;
        bool all = true;
        for (const QString& word : words) {
            // Parts of words count too. For "frame filter", a topic with 3 and 2 mentions scores
            // 5, while one with 9 of "frame" and none of "filter" is left out.
            const qsizetype count =
                topic.text.count(word, Qt::CaseInsensitive) + topic.title.count(word, Qt::CaseInsensitive);
            all = all && count > 0;
            mentions += count;
        }
        if (all) {
            found.emplace_back(mentions, &topic);
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<const HelpTopic*> result;
    for (const auto& [count, topic] : found) {
        result.push_back(topic);
    }
    return result;
}

}  // namespace tamsor
