#include "app/calls/ladder/node_label_model.h"

#include <utility>

namespace tamsor {

void CNodeLabelModel::Append(const QStringList& labels) {
    if (labels.isEmpty()) {
        return;
    }
    const int first = static_cast<int>(labels_.size());
    beginInsertRows({}, first, first + static_cast<int>(labels.size()) - 1);
    labels_.append(labels);
    endInsertRows();
}

void CNodeLabelModel::Clear(CSlicedRelease& release) {
    if (labels_.isEmpty()) {
        return;
    }
    beginResetModel();
    release.Release(std::exchange(labels_, {}));
    endResetModel();
}

int CNodeLabelModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(labels_.size());
}

QVariant CNodeLabelModel::data(const QModelIndex& index, int role) const {
    const bool text = role == Qt::DisplayRole || role == Qt::EditRole;
    return text && checkIndex(index, CheckIndexOption::IndexIsValid) ? QVariant(labels_[index.row()])
                                                                     : QVariant();
}

bool CNodeLabelModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if ((role != Qt::DisplayRole && role != Qt::EditRole) ||
        !checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return false;
    }
    labels_[index.row()] = value.toString();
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
    labels_.insert(row, count, QString());
    endInsertRows();
    return true;
}

bool CNodeLabelModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || count < 1 || row < 0 || row + count > rowCount()) {
        return false;
    }
    beginRemoveRows({}, row, row + count - 1);
    labels_.remove(row, count);
    endRemoveRows();
    return true;
}

}  // namespace tamsor
