// The labels in a node toolbar's combo. A load lists thousands of nodes in a slice and a clear drops all
// of them, and the combo's own item model would make, and take back, one item object for each. A label
// made from an address is written when the combo first shows it. Interface thread.
#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "controls/common/sliced_release.h"

namespace tamsor {

class CNodeLabelModel : public QAbstractListModel {
    Q_OBJECT

public:
    // A text, or an IPv4 address that stands for its dotted text.
    struct Label {
        QString text;
        std::uint32_t address = 0;
        bool isAddress = false;
    };

    using QAbstractListModel::QAbstractListModel;

    // After the last row, with one notification.
    void Append(const QStringList& texts);
    void AppendLabels(std::vector<Label> labels);
    // Empties the list in one step; the labels are freed through `release`.
    void Clear(CSlicedRelease& release);
    const QString& GetText(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // What the combo uses for an item typed in, and to take one out.
    bool insertRows(int row, int count, const QModelIndex& parent = {}) override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

private:
    // Addresses become texts when shown.
    mutable std::vector<Label> labels_;
};

}  // namespace tamsor
