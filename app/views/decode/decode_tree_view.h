// The decoded fields of one frame item as a tree, each layer in its own colour. It remembers which
// branches the user opened and opens them again in the next frame. Interface thread.
#pragma once

#include <QTreeWidget>
#include <unordered_set>

#include "app/views/decode/decode_tree.h"
#include "engine/base/frame_store.h"

namespace tamsor {

class CPopupEdit;

class CDecodeTreeView : public QTreeWidget {
    Q_OBJECT

public:
    explicit CDecodeTreeView(QWidget* parent = nullptr);

    // Shows the tree at once; its branches are restored when control returns to the event loop, by
    // which time the data views show the same frame.
    void ShowTree(CDecodeTree tree);

    std::uint32_t GetPacketOffset() const { return tree_.GetPacketOffset(); }
    QString GetDecodeText(bool crLf) const;

public slots:
    void OnInitialUpdate();
    void ShowFrame(FrameNumber frameNumber, std::uint16_t itemIndex);
    void SelectByByteOffset(std::uint32_t offset);
    void ExpandSelected();
    void CollapseAll();
    // Takes the font and the colours from the preferences. Runs by itself when they are saved.
    void UpdateFont();
    void OnEmailDecode();
    void OnSaveDecode();

signals:
    void PacketOffsetChanged(std::uint32_t offset);
    void LineSelected(std::uint32_t offset, std::uint32_t length, std::uint32_t layer);
    void DecodeFontChanged(const QFont& font);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void CreateCommands();
    void UpdateCommands();
    void AddItem(std::size_t index);
    const CDecodeLine& LineOf(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* GetSelectedItem() const;
    void OnSelectionChanged();
    void Remember(const QTreeWidgetItem* item, bool expanded);
    void RestoreExpansion();
    void Reveal(QTreeWidgetItem* item);
    void SetBranchExpanded(QTreeWidgetItem* item, bool expanded);
    void CopyPartial();

    CDecodeTree tree_;
    std::vector<QTreeWidgetItem*> items_;  // by the tree's item numbers
    std::unordered_set<std::string> expandedTexts_;
    bool trackingExpansion_ = true;
    bool restorePending_ = false;
    CPopupEdit* popupEdit_;
    QAction* copy_ = nullptr;
    QAction* copySelection_ = nullptr;
    QAction* copyPartial_ = nullptr;
    QAction* emailDecode_ = nullptr;
    QAction* saveDecode_ = nullptr;
    QAction* help_ = nullptr;
};

}  // namespace tamsor
