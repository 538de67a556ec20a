/*
 * Holds the combo's labels as one list with a boundary: rows below shown_ are announced to the
 * combo, labels past it wait. ShowNew moves the boundary to the end, and data and setData check
 * their index against rowCount, so waiting labels stay out of a view's reach. An entry may start
 * as a bare address and becomes text at its first GetText.
 */
#include "app/calls/ladder/node_label_model.h"

#include <utility>

#include "app/calls/ladder/node_tool_bar.h"
#include "app/widgets/qt_conversions.h"

namespace tamsor {

void CNodeLabelModel::Append(const QStringList& texts) {
    for (const QString& text : texts) {
        AddLater({text});
    }
    ShowNew();
}

void CNodeLabelModel::ShowNew() {
    if (!HasNew()) {
        return;
    }
    // With 5 labels shown and 8 held, rows 5 to 7 are announced. shown_ changes only between the
    // two calls, since rowCount reads it.
    beginInsertRows({}, rowCount(), static_cast<int>(labels_.size()) - 1);
    shown_ = labels_.size();
    endInsertRows();
}

void CNodeLabelModel::Clear(CSlicedRelease& release) {
    if (labels_.empty()) {
        return;
    }
    const bool shown = shown_ > 0;
    if (shown) {
        beginResetModel();
    }
    release.Release(std::exchange(labels_, {}));
    shown_ = 0;
    if (shown) {
        endResetModel();
    }
}

// Writes the text into the entry itself, so an address is converted once. The row isn't checked
// here; the caller must pass one that exists.
const QString& CNodeLabelModel::GetText(int row) const {
    Label& label = labels_[row];
    if (label.isAddress) {
        label.text = ToQString(GetAddressLabel(label.address));
        label.isAddress = false;
    }
    return label.text;
}

int CNodeLabelModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_);
}

QVariant CNodeLabelModel::data(const QModelIndex& index, int role) const {
    const bool text = role == Qt::DisplayRole || role == Qt::EditRole;
    return text && checkIndex(index, CheckIndexOption::IndexIsValid) ? QVariant(GetText(index.row()))
                                                                     : QVariant();
}

bool CNodeLabelModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if ((role != Qt::DisplayRole && role != Qt::EditRole) ||
        !checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return false;
    }
    // Replacing the whole entry also clears isAddress; otherwise GetText would overwrite the new
    // text with the address.
    labels_[index.row()] = {value.toString()};
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags CNodeLabelModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

bool CNodeLabelModel::insertRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || count < 1 || row < 0 || row > rowCount()) {
        return false;
    }
    beginInsertRows({}, row, row + count - 1);
    // Since row is at most shown_, waiting labels stay behind the inserted ones.
    labels_.insert(labels_.begin() + row, count, Label{});
    shown_ += count;
    endInsertRows();
    return true;
}

bool CNodeLabelModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || count < 1 || row < 0 || row + count > rowCount()) {
        return false;
    }
    beginRemoveRows({}, row, row + count - 1);
    labels_.erase(labels_.begin() + row, labels_.begin() + row + count);
    shown_ -= count;
    endRemoveRows();
    return true;
}

}  // namespace tamsor
