#include "app/views/data/raw_data_view.h"

#include <QEvent>
#include <algorithm>
#include <limits>

#include "app/views/common/frame_item.h"
#include "app/views/common/layer_color.h"
#include "app/views/common/view_commands.h"
#include "app/views/data/hex_edit_base.h"
#include "app/widgets/help_topics.h"
#include "app/widgets/pane_commands.h"

namespace tamsor {
namespace {

constexpr int kHelpTopic = help::HexData;
constexpr int kColumnGap = 20;

int ToByteIndex(std::uint64_t offset) {
    return static_cast<int>(std::min<std::uint64_t>(offset, std::numeric_limits<int>::max()));
}

}  // namespace

CRawDataView::CRawDataView(QWidget* parent)
    : CHexEditBaseView(parent),
      copy_(AddPaneCommand(this, PaneCommand::Copy)),
      selectAll_(AddPaneCommand(this, PaneCommand::SelectAll)),
      help_(AddHelpCommand(this, kHelpTopic)) {
    CHexEditBase* edit = GetHexEdit();
    edit->SetForwardMouseToParent(true);
    edit->SetParentOwnsContextMenu(true);
    edit->SetReadOnly(true);
    edit->SetShowAddress(kFrameHexFormat.showAddress);
    edit->SetShowCharacters(kFrameHexFormat.showCharacters);
    edit->SetAddressDigits(kFrameHexFormat.addressDigits);
    edit->SetAddressGap(kColumnGap);
    edit->SetCharacterGap(kColumnGap);

    connect(copy_, &QAction::triggered, edit, &CHexEditBase::Copy);
    connect(selectAll_, &QAction::triggered, edit, &CHexEditBase::SelectAll);
    connect(edit, &CHexEditBase::SelectionChanged, this, &CRawDataView::UpdateCommands);
    connect(edit, &CHexEditBase::LeftButtonReleased, this, [this, edit] {
        const auto selection = edit->GetSelection();
        emit ByteClicked(selection ? selection->begin : edit->GetCaretPosition());
    });
    connect(edit, &CHexEditBase::ContextMenuRequested, this, [this](const QPoint& position) {
        UpdateCommands();
        PopUpMenu(this, position, {copy_, selectAll_, kMenuSeparator, help_});
    });
    OnInitialUpdate();
}

void CRawDataView::OnInitialUpdate() {
    GetHexEdit()->SetData({});
    ApplyColors();
    UpdateCommands();
}

void CRawDataView::ShowFrame(FrameNumber frameNumber, std::uint16_t itemIndex) {
    const FrameItem item = FetchFrameItem({frameNumber, itemIndex});
    GetHexEdit()->SetData(item ? item.node->GetData() : std::span<const std::uint8_t>());
    UpdateCommands();
}

void CRawDataView::Highlight(std::uint32_t offset, std::uint32_t length, std::uint32_t layer) {
    highlightLayer_ = layer;
    ApplyColors();
    const std::uint64_t last = std::uint64_t{offset} + std::max(length, 1u) - 1;
    GetHexEdit()->SetHighlight(ByteInterval{ToByteIndex(offset), ToByteIndex(last)}, true);
}

void CRawDataView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        ApplyColors();
    }
    CHexEditBaseView::changeEvent(event);
}

void CRawDataView::ApplyColors() {
    const QColor background = palette().color(QPalette::Active, QPalette::Base);
    const CHexEditBase::ColorPair plain{background, palette().color(QPalette::Active, QPalette::Text)};
    const CHexEditBase::ColorPair selected{palette().color(QPalette::Active, QPalette::Highlight),
                                           background};
    GetHexEdit()->SetColors({.address = plain,
                             .hex = plain,
                             .characters = plain,
                             .highlight = {GetLayerColor(highlightLayer_, palette()), background},
                             .highlightFrame = background,
                             .selectionWithoutFocus = selected,
                             .selectionWithFocus = selected,
                             .background = background});
}

void CRawDataView::UpdateCommands() {
    copy_->setEnabled(GetHexEdit()->GetSelection().has_value());
    selectAll_->setEnabled(!GetStoredFrames().Empty());
}

}  // namespace tamsor
