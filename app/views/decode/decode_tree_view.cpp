/*
 * Turns a decode into tree items and keeps selection and open branches in step with it. ShowFrame
 * fetches and decodes an item, and ShowTree replaces what is on show: items_ runs parallel to the
 * item numbers of tree_, and each widget item carries its number, so either side finds the other.
 * Branches are reopened later by a queued RestoreExpansion, from a set of line texts that outlives
 * each tree. While the code itself opens branches, trackingExpansion_ is off, so the set holds
 * what the user opened by hand or by command.
 */
#include "app/views/decode/decode_tree_view.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "app/settings/store/tsq_preference_manager.h"
#include "app/views/common/frame_item.h"
#include "app/views/common/item_state.h"
#include "app/views/common/layer_color.h"
#include "app/views/common/popup_edit.h"
#include "app/views/decode/item_decode.h"
#include "app/widgets/qt_conversions.h"

namespace tamsor {
namespace {

constexpr int kItemNumberRole = Qt::UserRole;
constexpr int kLayerRole = Qt::UserRole + 1;
constexpr int kIconSide = 16;
constexpr int kIconMargins = 6;
constexpr qreal kTenthsPerPoint = 10;

// A line with both flags counts as malformed.
ItemState StateOf(const CDecodeLine& line) {
    if (line.Has(DLF_MALFORMED)) {
        return ItemState::Malformed;
    }
    return line.Has(DLF_MISSINGFIELD) ? ItemState::MissingField : ItemState::Normal;
}

// A line is drawn in its layer's colour, and inverted while it is selected.
class CLayerColorDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QColor color = GetLayerColor(index.data(kLayerRole).toUInt(), option->palette);
        option->palette.setColor(QPalette::Text, color);
        option->palette.setColor(QPalette::Highlight, color);
        option->palette.setColor(QPalette::HighlightedText, option->palette.color(QPalette::Base));
    }
};

}  // namespace

CDecodeTreeView::CDecodeTreeView(QWidget* parent)
    : QTreeWidget(parent), popupEdit_(new CPopupEdit(viewport())) {
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setIconSize({kIconSide, kIconSide});
    setItemDelegate(new CLayerColorDelegate(this));
    // Long lines run past the right edge and are scrolled to: the text gets no ellipsis, and the
    // column grows to its contents instead of to the viewport.
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollMode(ScrollPerPixel);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    CreateCommands();

    connect(this, &QTreeWidget::itemSelectionChanged, this, &CDecodeTreeView::OnSelectionChanged);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { Remember(item, true); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { Remember(item, false); });
    connect(&thePreferences().decodeTreeView, &CPreferenceGroup::Changed, this, &CDecodeTreeView::UpdateFont);
    // The signals sent from here go out before anyone can connect, so a listener has to ask for
    // the first offset and font itself.
    OnInitialUpdate();
}

void CDecodeTreeView::OnInitialUpdate() {
    ShowTree({});
    UpdateFont();
}

void CDecodeTreeView::ShowFrame(FrameNumber frameNumber, std::uint16_t itemIndex) {
    ShowTree(DecodeFrameItem(FetchFrameItem({frameNumber, itemIndex})));
}

void CDecodeTreeView::ShowTree(CDecodeTree tree) {
    popupEdit_->PopDown(this, false);
    // items_ holds plain pointers to items that clear() deletes. Emptying it first makes
    // GetSelectedItem return null, so a selection signal during the change can't look up an old
    // item. tree_ is replaced last because the old items' numbers refer to the old tree.
    items_.clear();
    clear();
    tree_ = std::move(tree);

    QList<QTreeWidgetItem*> topLevel;
    // Children are attached to their parents as they are made, and the finished branches enter the
    // widget in one call. If item 1 has parent 0 and items 0 and 2 have none, topLevel holds 0 and
    // 2.
    for (std::size_t index = 0; index < tree_.GetItems().size(); ++index) {
        AddItem(index);
        if (!items_.back()->parent()) {
            topLevel.append(items_.back());
        }
    }
    addTopLevelItems(topLevel);
    UpdateCommands();
    emit PacketOffsetChanged(GetPacketOffset());

    // Several trees shown before the event loop runs again share one restore, which works on the
    // last of them: the first call finds false and posts it, the next ones find true.
    if (!std::exchange(restorePending_, true)) {
        QMetaObject::invokeMethod(this, &CDecodeTreeView::RestoreExpansion, Qt::QueuedConnection);
    }
}

// A parent must have a lower number than its children, since it is looked up in items_ while that
// is still being filled. The widget tree owns the item; items_ just points to it.
void CDecodeTreeView::AddItem(std::size_t index) {
    const CDecodeTree::Item& source = tree_.GetItems()[index];
    const CDecodeLine& line = tree_.GetLine(index);
    auto* item = new QTreeWidgetItem(source.parent ? items_[*source.parent] : nullptr);
    item->setText(0, ToQString(source.label));
    item->setData(0, kItemNumberRole, static_cast<uint>(index));
    item->setData(0, kLayerRole, line.layer);
    if (StateOf(line) != ItemState::Normal) {
        item->setIcon(0, GetStateIcon(StateOf(line)));
    }
    items_.push_back(item);
}

const CDecodeLine& CDecodeTreeView::LineOf(const QTreeWidgetItem* item) const {
    return tree_.GetLine(item->data(0, kItemNumberRole).toUInt());
}

QTreeWidgetItem* CDecodeTreeView::GetSelectedItem() const {
    return items_.empty() ? nullptr : selectedItems().value(0);
}

void CDecodeTreeView::OnSelectionChanged() {
    UpdateCommands();
    if (const QTreeWidgetItem* item = GetSelectedItem()) {
        const CDecodeLine& line = LineOf(item);
        emit LineSelected(line.offset, line.length, line.layer);
    }
}

void CDecodeTreeView::SelectByByteOffset(std::uint32_t offset) {
    // An offset that belongs to no item leaves the selection as it is. A newly selected line is
    // announced through LineSelected, as if the user had clicked it.
    if (const auto index = tree_.FindItemByByteOffset(offset)) {
        Reveal(items_[*index]);
    }
}

// Branches that open only to show an item are not the user's choice, so they are not remembered.
void CDecodeTreeView::Reveal(QTreeWidgetItem* item) {
    const QScopedValueRollback untracked(trackingExpansion_, false);
    // Selecting and scrolling may also move the view sideways to a deeply indented item, so the
    // horizontal position is saved before both and put back after.
    const int left = horizontalScrollBar()->value();
    setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect);
    scrollToItem(item);
    horizontalScrollBar()->setValue(left);
}

// Branches are known by the text of their line, which is what lets a choice carry over to another
// frame. Lines with equal text share one entry, so closing one forgets the others too.
void CDecodeTreeView::Remember(const QTreeWidgetItem* item, bool expanded) {
    if (!trackingExpansion_) {
        return;
    }
    if (expanded) {
        expandedTexts_.insert(LineOf(item).text);
    } else {
        expandedTexts_.erase(LineOf(item).text);
    }
}

void CDecodeTreeView::RestoreExpansion() {
    // Cleared first, so that a tree shown from here on queues a restore of its own.
    restorePending_ = false;
    const QScopedValueRollback untracked(trackingExpansion_, false);
    // With a layout already pending, setExpanded just records the new state, and the rows are laid
    // out once at the end rather than once per branch.
    scheduleDelayedItemsLayout();
    for (QTreeWidgetItem* item : items_) {
        if (expandedTexts_.contains(LineOf(item).text)) {
            // The ancestors are opened as well, even those not in the set, or the remembered
            // branch would stay out of sight.
            for (QTreeWidgetItem* branch = item; branch; branch = branch->parent()) {
                branch->setExpanded(true);
            }
        }
    }
    // A line selected between ShowTree and this call, for instance by SelectByByteOffset, is kept.
    if (const auto index = tree_.GetItemToSelect(); index && !GetSelectedItem()) {
        Reveal(items_[*index]);
    }
}

void CDecodeTreeView::SetBranchExpanded(QTreeWidgetItem* item, bool expanded) {
    if (item->childCount() == 0) {
        return;
    }
    if (item != invisibleRootItem()) {
        item->setExpanded(expanded);
        // Remember is called here besides the signal, because an item already in the wanted state
        // emits none although the set may disagree. Doing it twice changes nothing.
        Remember(item, expanded);
    }
    for (int child = 0; child < item->childCount(); ++child) {
        SetBranchExpanded(item->child(child), expanded);
    }
}

void CDecodeTreeView::ExpandSelected() {
    QTreeWidgetItem* selected = GetSelectedItem();
    // Without a selection the whole tree is opened. The invisible root is not itself expanded or
    // remembered; it just leads to the top level items.
    SetBranchExpanded(selected ? selected : invisibleRootItem(), true);
    scrollToItem(selected ? selected : topLevelItem(0), PositionAtTop);
}

void CDecodeTreeView::CollapseAll() {
    SetBranchExpanded(invisibleRootItem(), false);
}

void CDecodeTreeView::UpdateFont() {
    const CDecodeTreeViewPrefs& preferences = thePreferences().decodeTreeView;
    QFont decodeFont(ToQString(preferences.font));
    decodeFont.setFamilies({decodeFont.family(), "DejaVu Sans Mono"});
    decodeFont.setStyleHint(QFont::Monospace);
    // The preference is in tenths of a point: 95 gives 9.5. The lower bound of 1 is there because
    // Qt rejects a point size of zero or less.
    decodeFont.setPointSizeF(std::max(preferences.fontSize / kTenthsPerPoint, 1.0));
    setFont(decodeFont);
    viewport()->update();
    emit DecodeFontChanged(decodeFont);
}

void CDecodeTreeView::focusInEvent(QFocusEvent* event) {
    UpdateCommands();
    QTreeWidget::focusInEvent(event);
}

bool CDecodeTreeView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return QTreeWidget::viewportEvent(event);
    }
    const auto* request = static_cast<QHelpEvent*>(event);
    const QTreeWidgetItem* item = itemAt(request->pos());
    QRect icon = item ? visualItemRect(item) : QRect();
    // The tip belongs to the first 16 + 6 = 22 pixels of the item, after its indentation.
    // Elsewhere the text is empty, which hides a tip still on show.
    icon.setWidth(kIconSide + kIconMargins);
    const bool onIcon = item && icon.contains(request->pos());
    QToolTip::showText(request->globalPos(), onIcon ? GetStateTip(StateOf(LineOf(item))) : QString(),
                       viewport(), icon);
    return true;
}

// The style would fill the indentation of a selected line with its own selection colour.
void CDecodeTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QStyleOptionViewItem plain = option;
    // This affects just the row's background. The delegate sets Highlight again for the item, so
    // the selected text keeps its layer's colour.
    plain.palette.setColor(QPalette::Highlight, option.palette.color(QPalette::Base));
    QTreeWidget::drawRow(painter, plain, index);
}

void CDecodeTreeView::scrollContentsBy(int dx, int dy) {
    // The editor lies over a row that is about to move away from under it.
    popupEdit_->PopDown(this, true);
    QTreeWidget::scrollContentsBy(dx, dy);
}

}  // namespace tamsor
