#include "aboutbox/about_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QWindow>
#include <utility>

#include "aboutbox/about_library.h"
#include "aboutbox/hyper_link.h"
#include "engine/base/version_info.h"

namespace tamsor {
namespace {

constexpr char kLegalWarning[] =
    "This program is protected by copyright law.\n"
    "Reproducing or distributing it, or any portion of it, without permission\n"
    "may result in civil and criminal penalties.";

constexpr int kLogoSize = 96;
constexpr int kSpacing = 16;
constexpr qreal kHeadingScale = 1.8;

QTreeWidget* MakeVersionList(const QString& module) {
    auto* list = new QTreeWidget;
    list->setHeaderLabels({"Info", "Value"});
    list->setRootIsDecorated(false);
    list->setAlternatingRowColors(true);
    list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A stretched last column would take the width that the list asks for, and ask for more, in a loop.
    list->header()->setStretchLastSection(false);
    for (const VersionString& version : GetVersionStrings(module.toStdString())) {
        new QTreeWidgetItem(
            list, {QString::fromStdString(version.name + ':'), QString::fromStdString(version.value)});
    }
    return list;
}

CHyperLink* MakeLink(const QString& prefix, const QString& address, const QString& suffix = {}) {
    auto* link = new CHyperLink;
    link->SetLink(true);
    link->SetPrefix(prefix);
    link->SetText(address);
    link->SetSuffix(suffix);
    return link;
}

QLayout* MakeIdentity(const AboutContents& contents, const QString& product) {
    auto* logo = new QLabel;
    logo->setPixmap(QApplication::windowIcon().pixmap(kLogoSize));
    auto* heading = new QLabel(product);
    QFont large = heading->font();
    large.setPointSizeF(large.pointSizeF() * kHeadingScale);
    large.setBold(true);
    heading->setFont(large);
    const QString subject = EscapeMailText("?subject=Information request from a " + product + " user");

    auto* column = new QVBoxLayout;
    column->setSpacing(kSpacing / 2);
    column->addWidget(logo, 0, Qt::AlignHCenter);
    column->addWidget(heading, 0, Qt::AlignHCenter);
    column->addStretch();
    column->addWidget(MakeLink("http://", contents.webAddress), 0, Qt::AlignHCenter);
    column->addWidget(MakeLink("mailto:", contents.emailAddress, subject), 0, Qt::AlignHCenter);
    return column;
}

QLabel* MakeNotice(QString notice) {
    if (!notice.isEmpty() && !notice.endsWith('\n')) {
        notice += '\n';
    }
    auto* label = new QLabel(notice + kLegalWarning);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

CAboutDialog::CAboutDialog(const AboutContents& contents, HiddenSequence sequence, QWidget* parent)
    : QDialog(parent), sequence_(std::move(sequence)) {
    CVersionInfo version;
    version.Open(contents.module.toStdString());
    const QString product = QString::fromStdString(version.GetValue("ProductName"));
    setWindowTitle("About " + product);
    setBackgroundRole(QPalette::Base);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    if (contents.showSupport) {
        QPushButton* support = buttons->addButton("Support", QDialogButtonBox::ActionRole);
        support->setEnabled(Obx_IsSupportAppInstalled());
        connect(support, &QPushButton::clicked, this, &Obx_LaunchSupportApp);
    }

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(kSpacing, kSpacing, kSpacing, kSpacing);
    layout->setSpacing(kSpacing);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(MakeIdentity(contents, product), 0, 0);
    layout->addWidget(MakeVersionList(contents.module), 0, 1);
    layout->addWidget(MakeNotice(contents.notice), 1, 0, 1, 2);
    layout->addWidget(buttons, 2, 0, 1, 2);
    buttons->button(QDialogButtonBox::Ok)->setFocus();
}

void CAboutDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window sees each key once, whichever control has the focus.
    windowHandle()->installEventFilter(this);
}

bool CAboutDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::KeyPress) {
        FollowSequence(static_cast<QKeyEvent*>(event)->key());
    }
    return QDialog::eventFilter(watched, event);
}

void CAboutDialog::FollowSequence(int key) {
    if (sequence_.characters.isEmpty()) {
        return;
    }
    const bool expected = key == sequence_.characters.at(keyPosition_).toUpper().unicode();
    keyPosition_ = expected ? keyPosition_ + 1 : 0;
    if (keyPosition_ == sequence_.characters.size()) {
        keyPosition_ = 0;
        QMetaObject::invokeMethod(this, &CAboutDialog::OnKeySequence, Qt::QueuedConnection);
    }
}

void CAboutDialog::OnKeySequence() {
    if (sequence_.callback) {
        sequence_.callback();
    }
}

}  // namespace tamsor
