/*
 * Stacks a tab widget over a notice page and fills the tabs with one item page for each protocol,
 * built-in ones first and registered extensions after them. The page vector and the tabs share one
 * order, so an index means the same in both. A change of a page's checked count leads to
 * UpdateMarks, which redraws the tab icons and passes the overall state on through
 * SelectionChanged. ApplyAll checks nothing itself, so ValidateAll has to run before it.
 */
#include "app/settings/dialogs/filter_tabs.h"

#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/settings/dialogs/editable_list_ctrl.h"
#include "engine/layers/protocol_extension_manager.h"

namespace tamsor {

QIcon SelectionMark() {
    QPixmap mark(12, 12);
    // A new pixmap starts with undefined pixels, so it must be cleared before the tick is drawn.
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xC0, 0, 0), 2.2));
    painter.drawPolyline(QPolygonF({QPointF(2, 6.5), QPointF(5, 9.5), QPointF(10, 2.5)}));
    return QIcon(mark);
}

CFiltersAndTriggersBase::CFiltersAndTriggersBase(CFilterSet* filter, CTriggerSet* trigger,
                                                 const QString& disabledText, bool showCorvomux,
                                                 QWidget* parent)
    : QWidget(parent), stack_(new QStackedWidget(this)), tabs_(new QTabWidget(this)) {
    tabs_->setObjectName("ProtocolTabs");
    tabs_->setUsesScrollButtons(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);
    stack_->addWidget(tabs_);
    auto* frame = new QGroupBox(this);
    auto* frameLayout = new QVBoxLayout(frame);
    auto* notice = new QLabel(disabledText, frame);
    notice->setTextFormat(Qt::PlainText);
    notice->setAlignment(Qt::AlignCenter);
    notice->setWordWrap(true);
    notice->setObjectName("DisabledNotice");
    frameLayout->addWidget(notice);
    stack_->addWidget(frame);

    const int builtIn = GetBuiltInFilterTabCount(showCorvomux);
    for (int protocol = 0; protocol < builtIn; ++protocol) {
        // Built-in pages pass -1 as the extension index; extension pages share one protocol id and
        // differ by that index alone.
        pages_.push_back(
            new CFilterItemPage(static_cast<FilterProtocolId>(protocol), filter, trigger, -1, tabs_));
    }
    const auto& extensions = CProtocolExtensionManager::Instance();
    for (int index = 0; index < extensions.GetProtocolCount(); ++index) {
        pages_.push_back(new CFilterItemPage(FilterProtocolId::Extension, filter, trigger, index, tabs_));
    }
    for (CFilterItemPage* page : pages_) {
        tabs_->addTab(page, page->TabName());
        connect(page, &CFilterItemPage::CheckedCountChanged, this, &CFiltersAndTriggersBase::UpdateMarks);
    }
    tabs_->setCurrentIndex(0);
    UpdateMarks();
}

CFilterItemPage* CFiltersAndTriggersBase::FindPage(const QString& tabName) const {
    // The first page with the name wins, and an unknown name gives null.
    for (CFilterItemPage* page : pages_) {
        if (page->TabName() == tabName) {
            return page;
        }
    }
    return nullptr;
}

bool CFiltersAndTriggersBase::IsTabMarked(int index) const {
    // The icon itself is the record of the mark, so this is right only after UpdateMarks has run.
    return !tabs_->tabIcon(index).isNull();
}

void CFiltersAndTriggersBase::UpdateMarks() {
    for (std::size_t at = 0; at < pages_.size(); ++at) {
        tabs_->setTabIcon(static_cast<int>(at), pages_[at]->CheckedCount() > 0 ? SelectionMark() : QIcon());
    }
    emit SelectionChanged(HasSelection());
}

bool CFiltersAndTriggersBase::HasSelection() const {
    for (const CFilterItemPage* page : pages_) {
        if (page->CheckedCount() > 0) {
            return true;
        }
    }
    return false;
}

bool CFiltersAndTriggersBase::ValidateAll() {
    for (std::size_t at = 0; at < pages_.size(); ++at) {
        // Later pages are not asked once one refuses; focus goes to its list so that the user can
        // correct it there.
        if (!pages_[at]->Validate()) {
            tabs_->setCurrentIndex(static_cast<int>(at));
            pages_[at]->List()->setFocus();
            return false;
        }
    }
    return true;
}

void CFiltersAndTriggersBase::ApplyAll() {
    for (CFilterItemPage* page : pages_) {
        page->Apply();
    }
}

void CFiltersAndTriggersBase::ClearAll() {
    for (CFilterItemPage* page : pages_) {
        page->Clear();
    }
    // Refreshes marks and emits SelectionChanged once more after the last page is cleared.
    UpdateMarks();
}

void CFiltersAndTriggersBase::ShowDisabled(bool disabled) {
    // The indexes follow the order of the addWidget calls in the constructor: 0 is the tabs, 1 the
    // notice.
    stack_->setCurrentIndex(disabled ? 1 : 0);
    tabs_->setEnabled(!disabled);
}

}  // namespace tamsor
