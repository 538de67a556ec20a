#include "aboutbox/support_dialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QResizeEvent>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "aboutbox/about_library.h"
#include "aboutbox/hyper_link.h"
#include "engine/base/version_info.h"

namespace tamsor {
namespace {

constexpr int kSupportTopic = 0;
constexpr int kPictureSize = 64;
constexpr char kHeading[] = "If you need help:";
constexpr char kSupportFormat[] =
    "%1\n\nFor quick answers, first try the online Help files.\n\n"
    "Our support website has additional resources including configuration help, FAQs, and sample "
    "traces:\n\n%2\n\nIf you can't find your answers there, click below to email us at:\n\n%3\n\n"
    "Our support team will be back to you within a business day. Please include as much information "
    "as possible and if you have issues with a particular trace, attach the .tsq file.\n\n"
    "THANK YOU from the Tamsor Support Team.";

// Links are recognised by these schemes, whatever the addresses hold.
constexpr char kWebScheme[] = "support-web";
constexpr char kMailScheme[] = "support-mail";

QString ProductName(const QString& module) {
    for (const VersionString& value : GetVersionStrings(module.toStdString())) {
        if (value.name == "ProductName") {
            return QString::fromStdString(value.value);
        }
    }
    return {};
}

QString Paragraphs(const QString& text) {
    return text.toHtmlEscaped().replace('\n', "<br>");
}

}  // namespace

QString SupportMailUrl(const QString& emailAddress, const QString& subject) {
    return EscapeMailText(QString("mailto:%1?subject=%2&body=").arg(emailAddress, subject));
}

CSupportDialog::CSupportDialog(const QString& module, QWidget* parent, const QString& webAddress,
                               const QString& emailAddress)
    : QDialog(parent),
      webAddress_(webAddress.isEmpty() ? QString(kSupportWebAddress) : webAddress),
      emailAddress_(emailAddress.isEmpty() ? QString(kSupportEmailAddress) : emailAddress),
      title_(QString("%1 Support").arg(ProductName(module))) {
    setWindowTitle(title_);
    setSizeGripEnabled(true);

    auto* picture = new QLabel(this);
    picture->setPixmap(QApplication::windowIcon().pixmap(kPictureSize));
    auto* toolBar = new QToolBar(this);
    toolBar->setIconSize(QSize(32, 32));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QAction* mail = toolBar->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                       tr("Send Email"), this, &CSupportDialog::OnSendEmail);
    mail->setObjectName("sendEmail");
    QAction* help = toolBar->addAction(style()->standardIcon(QStyle::SP_DialogHelpButton), tr("Help"), this,
                                       &CSupportDialog::OnHelp);
    help->setObjectName("help");

    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(true);
    pane_ = new QTextBrowser(this);
    pane_->setOpenLinks(false);
    pane_->setVisible(false);
    splitter_ = new QSplitter(this);
    splitter_->setObjectName("splitter");
    splitter_->addWidget(tree_);
    splitter_->addWidget(pane_);
    splitter_->setChildrenCollapsible(false);

    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addWidget(toolBar, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter_, 1);
    resize(720, 480);

    connect(tree_, &QTreeWidget::currentItemChanged, this, &CSupportDialog::ShowSupportPage);
    connect(pane_, &QTextBrowser::anchorClicked, this, &CSupportDialog::OnLink);
    FillTree();
}

void CSupportDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The bar's centre sits at a third of the dialog's width; the user may drag it from there.
    const int centre = width() / 3 - splitter_->x();
    const int tree = std::max(centre - splitter_->handleWidth() / 2, 1);
    splitter_->setSizes({tree, std::max(splitter_->width() - splitter_->handleWidth() - tree, 1)});
}

void CSupportDialog::FillTree() {
    tree_->clear();
    auto* support = new QTreeWidgetItem(tree_, {tr("Support")});
    support->setData(0, Qt::UserRole, kSupportTopic);
    support->setIcon(0, style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    tree_->setCurrentItem(support);
}

QString CSupportDialog::SupportText() const {
    return QString(kSupportFormat).arg(kHeading, webAddress_, emailAddress_);
}

void CSupportDialog::ShowSupportPage() {
    const QTreeWidgetItem* item = tree_->currentItem();
    if (!item || item->data(0, Qt::UserRole).toInt() != kSupportTopic) {
        return;
    }
    pane_->setVisible(true);
    if (textFilled_) {
        return;
    }
    // The addresses become links where they first appear; the heading stands out.
    QString html = Paragraphs(SupportText());
    const auto link = [&](const QString& address, const char* scheme) {
        const QString escaped = address.toHtmlEscaped();
        const qsizetype at = html.indexOf(escaped, Paragraphs(kHeading).size());
        if (at >= 0) {
            html.replace(at, escaped.size(), QString("<a href=\"%1:\">%2</a>").arg(scheme, escaped));
        }
    };
    link(webAddress_, kWebScheme);
    link(emailAddress_, kMailScheme);
    html.replace(0, Paragraphs(kHeading).size(),
                 QString("<span style=\"font-family: Arial, 'DejaVu Sans'; font-size: 20pt; "
                         "font-weight: bold;\">%1</span>")
                     .arg(Paragraphs(kHeading)));
    pane_->setHtml(html);
    textFilled_ = true;
}

void CSupportDialog::OnLink(const QUrl& url) {
    if (url.scheme() == kWebScheme) {
        QDesktopServices::openUrl(QUrl("http://" + webAddress_, QUrl::TolerantMode));
    } else if (url.scheme() == kMailScheme) {
        OnSendEmail();
    }
}

void CSupportDialog::OnSendEmail() {
    // The user's own mail program, given the address as one argument and never through a shell.
    if (!QProcess::startDetached("xdg-email", {SupportMailUrl(emailAddress_, title_)})) {
        QDesktopServices::openUrl(QUrl(SupportMailUrl(emailAddress_, title_), QUrl::TolerantMode));
    }
}

void CSupportDialog::OnHelp() {
    Obx_ShowHelp(kSupportHelpContext);
}

}  // namespace tamsor
