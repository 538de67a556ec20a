// The tab "Text Data": the shown frame item from its packet offset on, so that a text protocol reads
// as its message. Interface thread.
#pragma once

#include <QPlainTextEdit>

#include "app/views/data/frame_text.h"
#include "engine/base/frame_store.h"

namespace tamsor {

class CTextDataView : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit CTextDataView(QWidget* parent = nullptr);

public slots:
    void OnInitialUpdate();
    // Holds for the frames shown from now on.
    void SetPacketOffset(std::uint32_t offset) { packetOffset_ = offset; }
    void ShowFrame(FrameNumber frameNumber, std::uint16_t itemIndex);
    // No length stands for the one byte at the offset.
    void Highlight(std::uint32_t offset, std::uint32_t length, std::uint32_t layer);

signals:
    void ByteClicked(std::uint32_t offset);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ShowText(CFrameText text);
    void UpdateCommands();

    CFrameText text_;
    std::uint32_t packetOffset_ = 0;
    QAction* copy_;
    QAction* selectAll_;
    QAction* help_;
};

}  // namespace tamsor
