#include "app/tdm/link_status_dlg.h"

#include <QDialogButtonBox>
#include <QPainter>
#include <QPixmap>
#include <QShortcut>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/tdm/tdm_boards.h"
#include "app/widgets/help.h"
#include "app/widgets/help_topics.h"
#include "app/widgets/icons.h"
#include "libs/spantap/spantap.h"

namespace tamsor {
namespace {

constexpr int kRefreshMilliseconds = 1000;
constexpr int kLinkStatusHelpContext = help::LinkStatus;
constexpr int kKindRole = Qt::UserRole;
constexpr int kBoardRole = Qt::UserRole + 1;

QIcon Lamp(const QColor& colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(150));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    return QIcon(pixmap);
}

}  // namespace

QString CLinkStatusDlg::StateMessage(std::uint8_t state, QChar span) {
    const char* format = nullptr;
    switch (state) {
    case kSpanUnknown:
        format = "Span %1: The link is down.  There is no signal.";
        break;
    case kSpanLinkUp:
        format = "Span %1: The link is up.";
        break;
    case kSpanNoSignal:
        format = "Span %1: The link is down. There is no signal.";
        break;
    case kSpanDownRemotely:
        format = "Span %1: The link is down remotely.";
        break;
    case kSpanDownLocally:
        format = "Span %1: The link is down locally.";
        break;
    default:
        return {};
    }
    return QString(format).arg(span);
}

CLinkStatusDlg::CLinkStatusDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Link Status"));
    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tree_);
    layout->addWidget(buttons);
    // OK and Cancel only hide the window; the command shows it again.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::hide);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [this] { ShowWindowHelp(*this, kLinkStatusHelpContext); });
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            [this] { ShowWindowHelp(*this, kLinkStatusHelpContext); });

    const int boards = spantap::PSTNGetNumBoards();
    const auto add = [this](QTreeWidgetItem* parentItem, ItemKind kind, int board) {
        auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(tree_);
        item->setData(0, kKindRole, static_cast<int>(kind));
        item->setData(0, kBoardRole, board);
        return item;
    };
    if (boards <= 0) {
        add(nullptr, ItemKind::NoBoards, 0);
    }
    for (int board = 0; board < boards; ++board) {
        QTreeWidgetItem* item = add(nullptr, ItemKind::Board, board);
        add(item, ItemKind::SpanA, board);
        add(item, ItemKind::SpanB, board);
        item->setExpanded(true);
    }
    Refresh();
    resize(320, 260);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &CLinkStatusDlg::Refresh);
    timer->start(kRefreshMilliseconds);
}

void CLinkStatusDlg::Refresh() {
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        Update(*it);
    }
}

void CLinkStatusDlg::Update(QTreeWidgetItem* item) {
    static const QIcon up = Lamp(QColor(0x2E, 0xA0, 0x43));
    static const QIcon alarm = Lamp(QColor(0xD0, 0x30, 0x30));
    const auto kind = static_cast<ItemKind>(item->data(0, kKindRole).toInt());
    const int board = item->data(0, kBoardRole).toInt();
    switch (kind) {
    case ItemKind::Board:
        item->setText(0, QString("Board %1").arg(board));
        item->setIcon(0, LoadIcon("tdm"));
        break;
    case ItemKind::SpanA:
    case ItemKind::SpanB: {
        // Span A is the upper byte of the board's word.
        const bool spanA = kind == ItemKind::SpanA;
        const std::uint8_t state = CTdmBoards::GetSpanState(board, spanA ? 1 : 0);
        item->setText(0, spanA ? "Span A" : "Span B");
        item->setIcon(0, state == kSpanLinkUp ? up : alarm);
        item->setToolTip(0, StateMessage(state, spanA ? 'A' : 'B'));
        break;
    }
    case ItemKind::NoBoards:
        item->setText(0, "No TDM Cards Are Installed");
        item->setIcon(0, LoadIcon("link-status"));
        break;
    }
}

}  // namespace tamsor
