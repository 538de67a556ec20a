// The labels in a node toolbar's combo. A load lists thousands of nodes in a slice and a clear drops all
// of them, and the combo's own item model would make, and take back, one item object for each. A label
// made from an address is written when the combo first shows it. Interface thread.
#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <boost/container/deque.hpp>
#include <cstdint>
#include <utility>

#include "controls/common/prefaulted_allocator.h"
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
    // After the last row too, but shown only at the next ShowNew, with all the others added meanwhile.
    void AddLater(Label label) { labels_.push_back(std::move(label)); }
    bool HasNew() const { return labels_.size() > shown_; }
    void ShowNew();
    // Empties the list in one step, labels still to be shown with it; they are freed through `release`.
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
    // Addresses become texts when shown. In blocks, so that a load's tens of thousands of labels are never
    // moved as they grow.
    static constexpr std::size_t kLabelsPerBlock = 1024;
    using LabelList = boost::container::deque<
        Label, CPrefaultedAllocator<Label>,
        boost::container::deque_options_t<boost::container::block_size<kLabelsPerBlock>>>;
    mutable LabelList labels_;
    // The rows the combo knows of; those after them wait for ShowNew.
    std::size_t shown_ = 0;
};

}  // namespace tamsor
