// The contents of the docking pane "Data Decode": the tabs "Hex Data" and "Text Data". Interface thread.
#pragma once

#include "app/widgets/ux_tab_view.h"
#include "engine/base/frame_store.h"

namespace tamsor {

class CDecodeTreeView;
class CRawDataView;
class CTextDataView;

class CDataDecodeView : public CUxTabView {
    Q_OBJECT

public:
    explicit CDataDecodeView(QWidget* parent = nullptr);

    CRawDataView* GetRawDataView() const { return rawDataView_; }
    CTextDataView* GetTextDataView() const { return textDataView_; }

    // From now on the tree's selected line is highlighted in both tabs, a click in either selects its
    // line, and the text follows the tree's packet offset and font.
    void LinkTo(CDecodeTreeView* tree);

public slots:
    void OnInitialUpdate();
    // Call it after the tree has shown the same item.
    void ShowFrame(FrameNumber frameNumber, std::uint16_t itemIndex);

private:
    CRawDataView* rawDataView_;
    CTextDataView* textDataView_;
};

}  // namespace tamsor
