// The tab "Hex Data": the bytes of the shown frame item, read-only. Interface thread.
#pragma once

#include "app/views/data/hex_edit_base_view.h"
#include "engine/base/frame_store.h"

namespace tamsor {

class CRawDataView : public CHexEditBaseView {
    Q_OBJECT

public:
    explicit CRawDataView(QWidget* parent = nullptr);

public slots:
    void OnInitialUpdate();
    void ShowFrame(FrameNumber frameNumber, std::uint16_t itemIndex);
    // No length stands for the one byte at the offset.
    void Highlight(std::uint32_t offset, std::uint32_t length, std::uint32_t layer);

signals:
    void ByteClicked(std::uint32_t offset);

protected:
    void changeEvent(QEvent* event) override;

private:
    void ApplyColors();
    void UpdateCommands();

    QAction* copy_;
    QAction* selectAll_;
    QAction* help_;
    std::uint32_t highlightLayer_ = 0;
};

}  // namespace tamsor
