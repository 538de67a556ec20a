#include "app/views/data/data_decode_view.h"

#include "app/views/data/raw_data_view.h"
#include "app/views/data/text_data_view.h"
#include "app/views/decode/decode_tree_view.h"

namespace tamsor {

CDataDecodeView::CDataDecodeView(QWidget* parent)
    : CUxTabView(parent), rawDataView_(new CRawDataView), textDataView_(new CTextDataView) {
    addTab(rawDataView_, "Hex Data");
    addTab(textDataView_, "Text Data");
}

void CDataDecodeView::LinkTo(CDecodeTreeView* tree) {
    connect(tree, &CDecodeTreeView::LineSelected, rawDataView_, &CRawDataView::Highlight);
    connect(tree, &CDecodeTreeView::LineSelected, textDataView_, &CTextDataView::Highlight);
    connect(tree, &CDecodeTreeView::PacketOffsetChanged, textDataView_, &CTextDataView::SetPacketOffset);
    connect(tree, &CDecodeTreeView::DecodeFontChanged, textDataView_, &QWidget::setFont);
    connect(rawDataView_, &CRawDataView::ByteClicked, tree, &CDecodeTreeView::SelectByByteOffset);
    connect(textDataView_, &CTextDataView::ByteClicked, tree, &CDecodeTreeView::SelectByByteOffset);
    textDataView_->setFont(tree->font());
}

void CDataDecodeView::OnInitialUpdate() {
    rawDataView_->OnInitialUpdate();
    textDataView_->OnInitialUpdate();
}

void CDataDecodeView::ShowFrame(FrameNumber frameNumber, std::uint16_t itemIndex) {
    rawDataView_->ShowFrame(frameNumber, itemIndex);
    textDataView_->ShowFrame(frameNumber, itemIndex);
}

}  // namespace tamsor
