/*
 * Loads the HTML topics from the program's resources when the window is built and keeps each one's
 * file, title, plain text and keywords in topics_, under its context number. Index and search work
 * from that map, while the browser loads its page from the resources itself. Topic rows in the
 * lists carry their file name in kTopicRole, which a click passes to OpenFile. Requests from the
 * rest of the program enter through Show, once InstallHelpWindow has registered it.
 */
#include "app/application/help_window.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>

namespace tamsor {
namespace {

// The browser takes a URL, hence the qrc scheme; ReadTopic reaches the same folder through QFile's
// ":/help/" form, so a change of folder concerns both.
constexpr char kFolder[] = "qrc:/help/";
// Needs its row in kTopics: the constructor and Show look it up with at(), which throws for a
// missing number.
constexpr int kContents = 0;
constexpr QSize kSize(900, 640);
constexpr int kNavigationWidth = 240;
constexpr int kTopicRole = Qt::UserRole;

// By context number; the views and dialogs ask for their numbers.
struct TopicFile {
    int context;
    const char* file;
};

constexpr TopicFile kTopics[] = {
    {kContents, "contents.html"}, {1, "getting-started.html"},
    {2, "main-window.html"},      {3, "files.html"},
    {4, "capture.html"},          {5, "filters.html"},
    {6, "command-line.html"},     {7, "keyboard.html"},
    {16, "hex-data.html"},        {17, "decode.html"},
    {18, "frame-list.html"},      {21, "statistics.html"},
    {33, "text-data.html"},       {42, "watch.html"},
};

QString ReadTopic(const QString& file) {
    QFile topic(":/help/" + file);
    return topic.open(QIODevice::ReadOnly) ? QString::fromUtf8(topic.readAll()) : QString();
}

QStringList Keywords(const QString& html) {
    // The backslash keeps the closing parenthesis and the quote apart, since together they would
    // end the raw string; the expression still matches a plain quote.
    static const QRegularExpression meta(R"(<meta name="keywords" content="([^"]*)\")");
    QStringList keywords;
    // A content of "Filter, frame list" gives "Filter" and "frame list". Without the tag,
    // captured(1) is empty and so is the list.
    for (const QString& word : meta.match(html).captured(1).split(',', Qt::SkipEmptyParts)) {
        keywords << word.trimmed();
    }
    return keywords;
}

}  // namespace

CHelpWindow::CHelpWindow()
    : tabs_(new QTabWidget),
      contents_(new QListWidget),
      indexText_(new QLineEdit),
      index_(new QListWidget),
      searchText_(new QLineEdit),
      results_(new QListWidget),
      browser_(new QTextBrowser) {
    setWindowTitle("Tamsor Help");
    resize(kSize);
    for (const TopicFile& entry : kTopics) {
        const QString html = ReadTopic(entry.file);
        // Parsing strips the markup, so that a search for "table" looks at the words of a topic
        // and not at its tags.
        QTextDocument document;
        document.setHtml(html);
        topics_[entry.context] = {entry.file, document.metaInformation(QTextDocument::DocumentTitle),
                                  document.toPlainText(), Keywords(html)};
        auto* item = new QListWidgetItem(topics_[entry.context].title, contents_);
        item->setData(kTopicRole, entry.file);
    }

    const auto page = [](QLineEdit* text, QListWidget* list, const QString& prompt) {
        auto* widget = new QWidget;
        auto* layout = new QVBoxLayout(widget);
        text->setPlaceholderText(prompt);
        text->setClearButtonEnabled(true);
        layout->addWidget(text);
        layout->addWidget(list);
        return widget;
    };
    tabs_->addTab(contents_, "Contents");
    tabs_->addTab(page(indexText_, index_, "Keyword"), "Index");
    tabs_->addTab(page(searchText_, results_, "Words to find"), "Search");
    tabs_->setMinimumWidth(kNavigationWidth);
    // Has to follow the loop that fills topics_. Empty text is a prefix of every keyword, so the
    // index starts out complete.
    FilterIndex({});

    auto* splitter = new QSplitter;
    splitter->addWidget(tabs_);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    browser_->setOpenExternalLinks(true);
    const auto open = [this](QListWidgetItem* item) { OpenFile(item->data(kTopicRole).toString()); };
    for (QListWidget* list : {contents_, index_, results_}) {
        // Activation covers the Enter key, and the click covers platforms where a single click
        // does not activate. A gesture that raises both signals sets the same source twice.
        connect(list, &QListWidget::itemActivated, this, open);
        connect(list, &QListWidget::itemClicked, this, open);
    }
    connect(indexText_, &QLineEdit::textChanged, this, &CHelpWindow::FilterIndex);
    connect(searchText_, &QLineEdit::returnPressed, this, [this] { ShowSearch(searchText_->text()); });
    OpenFile(topics_.at(kContents).file);
}

void CHelpWindow::Show(const HelpRequest& request) {
    switch (request.page) {
    case HelpPage::Index:
        tabs_->setCurrentIndex(1);
        indexText_->setFocus();
        break;
    case HelpPage::Search:
        tabs_->setCurrentIndex(2);
        searchText_->setFocus();
        break;
    case HelpPage::Topic:
        // Context 16 opens hex-data.html and leaves the current tab as it is; 8 has no row in
        // kTopics, so control falls through to the contents.
        if (const auto found = topics_.find(request.context); found != topics_.end()) {
            OpenFile(found->second.file);
            break;
        }
        [[fallthrough]];
    case HelpPage::Contents:
        tabs_->setCurrentIndex(0);
        OpenFile(topics_.at(kContents).file);
        break;
    }
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

QString CHelpWindow::CurrentTopic() const {
    return browser_->documentTitle();
}

QStringList CHelpWindow::IndexEntries() const {
    QStringList entries;
    for (int row = 0; row < index_->count(); ++row) {
        entries << index_->item(row)->text();
    }
    return entries;
}

QStringList CHelpWindow::Search(const QString& text) const {
    const QStringList words = text.split(' ', Qt::SkipEmptyParts);
    QStringList titles;
    for (const auto& [context, topic] : topics_) {
        // Words match as substrings, so "cap" finds "Capture". For an empty list all_of is true,
        // which is why blank text needs the isEmpty test below to find nothing.
        const bool all = std::all_of(words.begin(), words.end(), [&](const QString& word) {
            return topic.plainText.contains(word, Qt::CaseInsensitive);
        });
        if (!words.isEmpty() && all) {
            titles << topic.title;
        }
    }
    return titles;
}

void CHelpWindow::OpenFile(const QString& file) {
    browser_->setSource(QUrl(kFolder + file));
}

void CHelpWindow::FilterIndex(const QString& text) {
    // Sorts by lower-case keyword and keeps one row per topic when several share a keyword. The
    // pointers stay valid because a map's nodes do not move and topics_ is filled in the
    // constructor alone.
    std::multimap<QString, const Topic*> entries;
    for (const auto& [context, topic] : topics_) {
        for (const QString& keyword : topic.keywords) {
            if (keyword.startsWith(text.trimmed(), Qt::CaseInsensitive)) {
                entries.emplace(keyword.toLower(), &topic);
            }
        }
    }
    index_->clear();
    for (const auto& [keyword, topic] : entries) {
        auto* item = new QListWidgetItem(keyword + " - " + topic->title, index_);
        item->setData(kTopicRole, topic->file);
    }
}

void CHelpWindow::ShowSearch(const QString& text) {
    results_->clear();
    const QStringList titles = Search(text);
    for (const auto& [context, topic] : topics_) {
        if (titles.contains(topic.title)) {
            auto* item = new QListWidgetItem(topic.title, results_);
            item->setData(kTopicRole, topic.file);
        }
    }
    if (titles.isEmpty()) {
        results_->addItem("Nothing found");
    }
}

// The viewer holds a reference to the window, so it has to be replaced before the window is
// destroyed.
void InstallHelpWindow(CHelpWindow& window) {
    SetHelpViewer([&window](const HelpRequest& request) { window.Show(request); });
}

}  // namespace tamsor
