#include "app/widgets/help_window.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "app/widgets/help_topics.h"

namespace tamsor {
namespace {

constexpr int kTopicRole = Qt::UserRole;

QVariant TopicData(const HelpTopic* topic) {
    return QVariant::fromValue(static_cast<const void*>(topic));
}

const HelpTopic* TopicOf(const QVariant& data) {
    return static_cast<const HelpTopic*>(data.value<const void*>());
}

}  // namespace

CHelpWindow::CHelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(tr("Tamsor Help"));
    tabs_ = new QTabWidget(this);

    contents_ = new QTreeWidget(tabs_);
    contents_->setHeaderHidden(true);
    tabs_->addTab(contents_, tr("Contents"));

    auto* indexPage = new QWidget(tabs_);
    indexFilter_ = new QLineEdit(indexPage);
    indexFilter_->setPlaceholderText(tr("Type the keyword to find"));
    index_ = new QListWidget(indexPage);
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->addWidget(indexFilter_);
    indexLayout->addWidget(index_);
    tabs_->addTab(indexPage, tr("Index"));

    auto* searchPage = new QWidget(tabs_);
    searchText_ = new QLineEdit(searchPage);
    searchText_->setPlaceholderText(tr("Type the words to search for"));
    auto* listTopics = new QPushButton(tr("&List Topics"), searchPage);
    results_ = new QListWidget(searchPage);
    auto* searchLayout = new QVBoxLayout(searchPage);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchText_);
    searchRow->addWidget(listTopics);
    searchLayout->addLayout(searchRow);
    searchLayout->addWidget(results_);
    tabs_->addTab(searchPage, tr("Search"));

    page_ = new QTextBrowser(this);
    page_->setOpenExternalLinks(false);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(tabs_);
    splitter->addWidget(page_);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    resize(900, 600);

    FillContents();
    FillIndex({});
    // The folded list reads whole, its longest chapter title too; the page takes the rest.
    int longest = 0;
    for (int at = 0; at < contents_->topLevelItemCount(); ++at) {
        longest = std::max(longest,
                           contents_->fontMetrics().horizontalAdvance(contents_->topLevelItem(at)->text(0)));
    }
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, contents_) + 1;
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tabs_);
    const int listWidth = contents_->indentation() + longest + 2 * margin + 2 * contents_->frameWidth() +
                          4 * frame + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, contents_);
    splitter->setSizes({listWidth, std::max(width() - listWidth, listWidth)});
    connect(contents_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item) {
            ShowTopic(TopicOf(item->data(0, kTopicRole)));
        }
    });
    connect(indexFilter_, &QLineEdit::textChanged, this, &CHelpWindow::FillIndex);
    connect(index_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { ShowTopic(TopicOf(item->data(kTopicRole))); });
    connect(index_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ShowTopic(TopicOf(item->data(kTopicRole))); });
    connect(searchText_, &QLineEdit::returnPressed, this, &CHelpWindow::RunSearch);
    connect(listTopics, &QPushButton::clicked, this, &CHelpWindow::RunSearch);
    connect(results_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ShowTopic(TopicOf(item->data(kTopicRole))); });
    connect(page_, &QTextBrowser::sourceChanged, this, &CHelpWindow::MarkInContents);
    // Links between topics stay in the window; web and mail links go to the user's own programs.
    connect(page_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.scheme() == "qrc" || url.isRelative()) {
            page_->setSource(url);
        } else {
            QDesktopServices::openUrl(url);
        }
    });
}

// A modal dialog takes the input of every window but those it owns, so a manual opened from one would show
// its page and take no click, no wheel and no close until the dialog closed. The manual therefore becomes
// the transient child of the modal window that is up when help is asked for, and goes back to its owner
// once that window hides. It stays modeless itself, so the dialog that asked goes on taking input too.
void CHelpWindow::JoinModalWindow() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == this) {
        modal = nullptr;
    }
    if (joined_ && joined_ != modal) {
        joined_->removeEventFilter(this);
    }
    joined_ = modal;
    if (modal) {
        modal->installEventFilter(this);
    }
    QWidget* owner = modal ? modal->window() : parentWidget() ? parentWidget()->window() : nullptr;
    create();
    windowHandle()->setTransientParent(owner ? owner->windowHandle() : nullptr);
}

// The first time, beside the window that asked, on the side with more room and against the screen's edge,
// so that a dialog in the middle stays in sight; narrower, down to a width that still reads, where that
// makes it fit. Where there is no such room it stands whole at the right. After that, where the user
// leaves it, unless it would hide the dialog that it answers beside, which it always stands above.
void CHelpWindow::PlaceOnScreen(const QWidget* asker) {
    const QScreen* where = asker ? asker->screen() : screen();
    if (!where) {
        return;
    }
    // Room for the frame that the window manager draws around it.
    constexpr int kFrameRoom = 16;
    constexpr int kNarrowest = 600;
    const QRect area = where->availableGeometry();
    const QRect taken = asker ? asker->frameGeometry() : QRect();
    const int roomLeft = asker ? taken.left() - area.left() - kFrameRoom : 0;
    const int roomRight = asker ? area.right() - taken.right() - kFrameRoom : 0;
    const int room = std::max(roomLeft, roomRight);
    QSize wanted = size().boundedTo(area.size() - QSize(kFrameRoom, 2 * kFrameRoom));
    if (room >= kNarrowest) {
        wanted.setWidth(std::min(wanted.width(), room));
    }
    resize(wanted);
    const bool left = room >= kNarrowest && roomLeft > roomRight;
    move(left ? area.left() : area.right() - width() - kFrameRoom,
         area.top() + (area.height() - height()) / 2);
}

// A dialog that opens while the manual is up, whether it asks for help or not, would bar the manual as well:
// the manual moves beside it as the dialog opens.
bool CHelpWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowBlocked && isVisible()) {
        JoinModalWindow();
        // Where the dialog comes up is known once it has been shown.
        QTimer::singleShot(0, this, &CHelpWindow::StandClearOfDialog);
    }
    return QWidget::event(event);
}

void CHelpWindow::StandClearOfDialog() {
    if (joined_ && isVisible() && frameGeometry().intersects(joined_->frameGeometry())) {
        PlaceOnScreen(joined_);
    }
}

bool CHelpWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == joined_ && event->type() == QEvent::Hide) {
        // The dialog leaves the modal stack only after it has hidden.
        QTimer::singleShot(0, this, &CHelpWindow::JoinModalWindow);
    } else if (watched == joined_ && event->type() == QEvent::WindowActivate && isVisible()) {
        // Going back to the dialog brings its owners up with it; the page that it asked for stays in sight
        // above them.
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

// The chapters in reading order, each holding the pages of the windows it leads to, folded: so the list
// opens at its top and whole, and reads as the manual's contents page does.
void CHelpWindow::FillContents() {
    std::map<int, QTreeWidgetItem*> listed;
    for (const HelpTopicEntry& entry : kHelpTopics) {
        const HelpTopic* topic = catalogue_.Find(entry.context);
        if (!topic || topic->context != entry.context) {
            continue;
        }
        const auto chapter = listed.find(entry.chapter);
        auto* item = chapter == listed.end() ? new QTreeWidgetItem(contents_, {topic->title})
                                             : new QTreeWidgetItem(chapter->second, {topic->title});
        item->setData(0, kTopicRole, TopicData(topic));
        listed[topic->context] = item;
        contentsEntries_[QUrl(topic->url).fileName()] = item;
    }
}

// Whichever way a page was reached, its entry is the current one and in sight, so the reader sees where in
// the manual they are; a chapter opens to show its pages.
void CHelpWindow::MarkInContents(const QUrl& url) {
    const auto found = contentsEntries_.find(url.fileName());
    if (found == contentsEntries_.end()) {
        return;
    }
    const QSignalBlocker quiet(contents_);
    contents_->setCurrentItem(found->second);
    if (found->second->childCount() > 0) {
        found->second->setExpanded(true);
    }
    contents_->scrollToItem(found->second);
}

void CHelpWindow::FillIndex(const QString& filter) {
    index_->clear();
    for (const auto& [word, topic] : catalogue_.Index()) {
        if (filter.isEmpty() || word.startsWith(filter, Qt::CaseInsensitive)) {
            auto* item = new QListWidgetItem(QString("%1 - %2").arg(word, topic->title), index_);
            item->setData(kTopicRole, TopicData(topic));
        }
    }
}

void CHelpWindow::RunSearch() {
    results_->clear();
    for (const HelpTopic* topic : catalogue_.Search(searchText_->text())) {
        auto* item = new QListWidgetItem(topic->title, results_);
        item->setData(kTopicRole, TopicData(topic));
    }
    if (results_->count() == 0) {
        results_->addItem(tr("No topics found."));
    }
}

void CHelpWindow::ShowTopic(const HelpTopic* topic) {
    if (topic) {
        page_->setSource(QUrl(topic->url));
    }
}

QString CHelpWindow::CurrentUrl() const {
    return page_->source().toString();
}

void CHelpWindow::Show(const HelpRequest& request) {
    switch (request.page) {
    case HelpPage::Contents:
        tabs_->setCurrentIndex(0);
        ShowTopic(catalogue_.Find(0));
        break;
    case HelpPage::Index:
        tabs_->setCurrentIndex(1);
        indexFilter_->setFocus();
        break;
    case HelpPage::Search:
        tabs_->setCurrentIndex(2);
        searchText_->setFocus();
        break;
    case HelpPage::Topic:
        ShowTopic(catalogue_.Find(request.context));
        break;
    }
    if (page_->source().isEmpty()) {
        ShowTopic(catalogue_.Find(0));
    }
    JoinModalWindow();
    if (!placed_) {
        PlaceOnScreen(QApplication::activeWindow());
        placed_ = true;
    } else {
        StandClearOfDialog();
    }
    show();
    raise();
    activateWindow();
}

void InstallHelpWindow(QWidget* owner) {
    // A window without an owner belongs to the request handler, and goes when it is replaced.
    struct Holder {
        QPointer<QWidget> owner;
        bool owned = false;
        QPointer<CHelpWindow> window;
        ~Holder() {
            if (owned) {
                delete window.data();
            }
        }
    };
    auto holder = std::make_shared<Holder>();
    holder->owner = owner;
    holder->owned = owner == nullptr;
    SetHelpViewer([holder](const HelpRequest& request) {
        if (!holder->window) {
            holder->window = new CHelpWindow(holder->owner);
        }
        holder->window->Show(request);
    });
}

}  // namespace tamsor
