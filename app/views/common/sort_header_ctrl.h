// A list header that shows an arrow on the column that the list is sorted by. A click only reports
// itself: the list decides whether it sorts. Interface thread.
#pragma once

#include <QHeaderView>

namespace tamsor {

class CSortHeaderCtrl : public QHeaderView {
    Q_OBJECT

public:
    static constexpr int kNoColumn = -1;

    explicit CSortHeaderCtrl(QWidget* parent = nullptr);

    // Returns the column that had the arrow before.
    int SetSortArrow(int column, bool ascending);
    int GetSortColumn() const { return column_; }
    bool IsAscending() const { return ascending_; }

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int column) const override;

private:
    int column_ = kNoColumn;
    bool ascending_ = true;
};

}  // namespace tamsor
