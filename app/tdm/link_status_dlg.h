// "Link Status": every TDM board with its two spans, each with a picture of link up or alarm and a
// tip that says what its state is, refreshed once a second. Interface thread only.
#pragma once

#include <QDialog>

class QTreeWidget;
class QTreeWidgetItem;

namespace tamsor {

class CLinkStatusDlg : public QDialog {
    Q_OBJECT

public:
    explicit CLinkStatusDlg(QWidget* parent = nullptr);

    // The tip of a span in that state, as "Span A: The link is up."; empty for a state without one.
    static QString StateMessage(std::uint8_t state, QChar span);
    QTreeWidget* Tree() const { return tree_; }
    // Shows the states as they are now.
    void Refresh();

private:
    enum class ItemKind { Board = 0, SpanA = 1, SpanB = 2, NoBoards = 3 };

    void Update(QTreeWidgetItem* item);

    QTreeWidget* tree_ = nullptr;
};

}  // namespace tamsor
