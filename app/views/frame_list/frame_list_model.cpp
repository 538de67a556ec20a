/*
 * Serves the frame list to Qt: rows come from rows_, colours from marks_ and a rule table, and
 * texts from a cache filled as cells are asked for. AddEntry hands new entries to rows_, and
 * PublishRows makes them part of the table and clears out what belonged to rows that left. The
 * cache is keyed by entry number rather than by place, so sorting and reversing leave it valid.
 * Changes to order or texts end in RowsChanged, on which a view must repaint.
 */
#include "app/views/frame_list/frame_list_model.h"

#include <QColor>
#include <QPixmap>
#include <numeric>
#include <utility>

#include "app/settings/store/tsq_preference_manager.h"
#include "app/widgets/qt_conversions.h"

namespace tamsor {
namespace {

// Several screens full.
constexpr std::size_t kMaxShownRows = 512;
constexpr int kIconSide = 16;

constexpr QRgb kYellow = qRgb(255, 255, 0);
constexpr QRgb kOlive = qRgb(128, 128, 0);
constexpr QRgb kPurple = qRgb(153, 0, 153);
// A rule without a mark set asks for the trigger mark of the frame's node instead, which GetColor
// reads from the cached row.
constexpr std::optional<MarkSet> kFiredTrigger = std::nullopt;

struct ColorRule {
    std::optional<MarkSet> set;
    QRgb text;
    QRgb background;
};

// The first rule that holds gives a row its colours.
constexpr ColorRule kColorRules[] = {
    {MarkSet::Blue, kYellow, qRgb(0, 0, 255)},
    {MarkSet::Red, kYellow, qRgb(255, 0, 0)},
    {MarkSet::Green, kOlive, qRgb(0, 255, 0)},
    {MarkSet::Cyan, kOlive, qRgb(0, 255, 255)},
    {MarkSet::Magenta, kYellow, qRgb(255, 0, 255)},
    {MarkSet::Marked, kYellow, kPurple},
    {MarkSet::GroupStart, kYellow, kPurple},
    {kFiredTrigger, qRgb(255, 255, 255), qRgb(128, 0, 0)},
    {MarkSet::DeltaBase, qRgb(0, 255, 255), qRgb(0, 128, 0)},
    {MarkSet::GroupMember, kPurple, kYellow},
};

// A malformed payload frame counts as malformed. The item must be valid, which GetShownRow checks
// first.
ItemState StateOf(const FrameItem& item) {
    if (item.node->IsMalformed()) {
        return ItemState::Malformed;
    }
    return item.layer->GetFrame().GetKind() == FrameKind::Payload ? ItemState::Fragmented : ItemState::Normal;
}

}  // namespace

CFrameListModel::CFrameListModel(QObject* parent) : QAbstractTableModel(parent) {
    // Keeps the frame numbers in line whether a row has an icon or not.
    QPixmap blank(kIconSide, kIconSide);
    // A new pixmap has undefined contents until it is filled.
    blank.fill(Qt::transparent);
    blankIcon_.addPixmap(blank);

    const CNamingMap& names = thePreferences().namingMap;
    // The map is captured by reference, so lookups see the current names. When it changes, just
    // the texts already made have to go.
    formatter_.nameOf = [&names](std::string_view address) { return names.GetListName(address); };
    connect(&names, &CPreferenceGroup::Changed, this, &CFrameListModel::ForgetTexts);
}

void CFrameListModel::Reset(std::uint32_t rowLimit) {
    beginResetModel();
    // The old rows are moved out and handed over, so the interface thread doesn't wait while they
    // are freed.
    oldRows_.Release(std::exchange(rows_, CFrameRows(rowLimit)));
    marks_ = {};
    // Entry numbers start again at 1, so a cached text left here would turn up in a row of the new
    // list.
    shownRows_.clear();
    endResetModel();
}

void CFrameListModel::PublishRows() {
    // A full list keeps its length, and its rows move up.
    const bool grows = rows_.GetCountAfterPublish() > rows_.GetCount();
    if (grows) {
        // Qt wants the announcement before the rows change, and the last row included: growing
        // from 100 to 130 rows announces 100 to 129.
        beginInsertRows({}, rows_.GetCount(), rows_.GetCountAfterPublish() - 1);
    }
    rows_.Publish();
    marks_.DropBefore(rows_.GetOldestEntryNumber());
    if (grows) {
        endInsertRows();
    }

    // The new frames may have pushed old ones out of the store.
    const FrameRange stored = GetStoredFrames();
    // A row whose frame has left the store loses its cached text, which is made afresh if the row
    // is drawn again.
    std::erase_if(shownRows_, [&](const auto& shown) {
        const CFrameListEntry* entry = rows_.FindEntry(shown.first);
        return !entry || !stored.Contains(entry->GetFrameNumber());
    });
    // Needed even after an insertion: in a full list the rows have moved up without any signal
    // from Qt's model.
    emit RowsChanged();
}

void CFrameListModel::SortAscending(FrameColumn column) {
    std::vector<std::uint32_t> order;
    // For the Frame column the order stays empty and no keys are loaded, so that sort fetches
    // nothing.
    if (column != FrameColumn::Frame) {
        // Keys are loaded in arrival order, which reads the disk cache from front to back.
        std::vector<RowSortKey> keys;
        keys.reserve(rows_.GetCount());
        for (int place = 0; place < rows_.GetCount(); ++place) {
            keys.push_back(formatter_.LoadSortKey(rows_.GetEntries()[place], column));
        }
        // The indexes are places in arrival order, sorted by their keys: sizes 30, 10, 20 give the
        // order 1, 2, 0.
        order.resize(keys.size());
        std::iota(order.begin(), order.end(), 0);
        SortRowIndexes(order, keys);
    }
    rows_.SetOrder(std::move(order));
    emit RowsChanged();
}

void CFrameListModel::ReverseRows() {
    rows_.Reverse();
    emit RowsChanged();
}

void CFrameListModel::SetTimeFormat(TimeFormat format) {
    // The format is taken from the table entry, not from the argument, so an unknown value is
    // stored as the first format.
    formatter_.timeFormat = GetTimeFormatTexts(format).format;
    const auto column = static_cast<int>(FrameColumn::Time);
    emit headerDataChanged(Qt::Horizontal, column, column);
    ForgetTexts();
}

void CFrameListModel::SetBaseTime(double seconds) {
    formatter_.baseTime = seconds;
    // Other time formats don't use the base time, so their cached texts stay.
    if (formatter_.timeFormat == TimeFormat::DeltaToBase) {
        ForgetTexts();
    }
}

void CFrameListModel::SetAdapterNames(AdapterNames names) {
    formatter_.adapterNames = std::move(names);
    ForgetTexts();
}

void CFrameListModel::ForgetTexts() {
    shownRows_.clear();
    emit RowsChanged();
}

// The reference is good until the cache is next emptied, which the following call may do, so
// callers take what they need at once. A full cache is dropped whole; the rows in sight come back
// at one fetch each. A row whose frame can't be fetched is cached too, with state Normal.
const CFrameListModel::ShownRow& CFrameListModel::GetShownRow(const CFrameListEntry& entry) const {
    if (const auto known = shownRows_.find(entry.GetEntryNumber()); known != shownRows_.end()) {
        return known->second;
    }
    if (shownRows_.size() >= kMaxShownRows) {
        shownRows_.clear();
    }
    const FrameItem item = FetchFrameItem(entry.GetKey());
    ShownRow& row = shownRows_[entry.GetEntryNumber()];
    for (const std::string& text : formatter_.GetTexts(entry, item)) {
        row.texts.append(ToQString(text));
    }
    if (item) {
        row.state = StateOf(item);
        row.firedTrigger = item.node->HasTriggerMark();
    }
    return row;
}

ItemState CFrameListModel::GetItemState(int row) const {
    const CFrameListEntry* entry = rows_.GetEntry(row);
    return entry ? GetShownRow(*entry).state : ItemState::Normal;
}

// A row that is both Blue and Marked comes out blue. The mark rules above the trigger rule need no
// fetch, so a row that matches one of them is coloured without loading its frame.
QVariant CFrameListModel::GetColor(const CFrameListEntry& entry, int role) const {
    for (const ColorRule& rule : kColorRules) {
        if (rule.set ? marks_.Contains(*rule.set, entry.GetEntryNumber()) : GetShownRow(entry).firedTrigger) {
            return QColor(role == Qt::ForegroundRole ? rule.text : rule.background);
        }
    }
    return {};
}

int CFrameListModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so Qt expects 0 for a valid parent.
    return parent.isValid() ? 0 : rows_.GetCount();
}

int CFrameListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kFrameColumnCount;
}

QVariant CFrameListModel::data(const QModelIndex& index, int role) const {
    const CFrameListEntry* entry = rows_.GetEntry(index.row());
    if (!entry) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return GetShownRow(*entry).texts[index.column()];
    }
    if (role == Qt::ForegroundRole || role == Qt::BackgroundRole) {
        return GetColor(*entry, role);
    }
    if (role == Qt::DecorationRole && index.column() == static_cast<int>(FrameColumn::Frame)) {
        const ItemState state = GetShownRow(*entry).state;
        return state == ItemState::Normal ? blankIcon_ : GetStateIcon(state);
    }
    return {};
}

QVariant CFrameListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kFrameColumnCount) {
        return {};
    }
    const auto column = static_cast<FrameColumn>(section);
    if (role == Qt::DisplayRole) {
        return ToQString(formatter_.GetTitle(column));
    }
    if (role == Qt::ToolTipRole && column == FrameColumn::Time) {
        return QString("Right click to change time format");
    }
    return {};
}

}  // namespace tamsor
