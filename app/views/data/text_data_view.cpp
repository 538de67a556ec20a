#include "app/views/data/text_data_view.h"

#include <QContextMenuEvent>

#include "app/views/common/frame_item.h"
#include "app/views/common/layer_color.h"
#include "app/views/common/view_commands.h"
#include "app/widgets/help_topics.h"
#include "app/widgets/pane_commands.h"

namespace tamsor {
namespace {

constexpr int kHelpTopic = help::TextData;

}  // namespace

CTextDataView::CTextDataView(QWidget* parent)
    : QPlainTextEdit(parent),
      copy_(AddPaneCommand(this, PaneCommand::Copy)),
      selectAll_(AddPaneCommand(this, PaneCommand::SelectAll)),
      help_(AddHelpCommand(this, kHelpTopic)) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(NoWrap);
    connect(copy_, &QAction::triggered, this, &QPlainTextEdit::copy);
    connect(selectAll_, &QAction::triggered, this, &QPlainTextEdit::selectAll);
    connect(this, &QPlainTextEdit::selectionChanged, this, &CTextDataView::UpdateCommands);
    OnInitialUpdate();
}

void CTextDataView::OnInitialUpdate() {
    ShowText({});
}

void CTextDataView::ShowFrame(FrameNumber frameNumber, std::uint16_t itemIndex) {
    const FrameItem item = FetchFrameItem({frameNumber, itemIndex});
    ShowText(item ? CFrameText(item.node->GetData(), packetOffset_) : CFrameText());
}

void CTextDataView::ShowText(CFrameText text) {
    text_ = std::move(text);
    setExtraSelections({});
    setPlainText(QString::fromLatin1(text_.GetText().data(), std::ssize(text_.GetText())));
    UpdateCommands();
}

void CTextDataView::Highlight(std::uint32_t offset, std::uint32_t length, std::uint32_t layer) {
    const CFrameText::Span span = text_.GetSpan(offset, length);
    QTextEdit::ExtraSelection highlight;
    // Selecting backwards leaves the cursor, and so the view, at the start of the range.
    highlight.cursor = QTextCursor(document());
    highlight.cursor.setPosition(span.end);
    highlight.cursor.setPosition(span.start, QTextCursor::KeepAnchor);
    highlight.format.setBackground(GetLayerColor(layer, palette()));
    highlight.format.setForeground(palette().base());
    setExtraSelections({highlight});

    // Without the focus the selection must not cover the layer's colour.
    QPalette colors = palette();
    colors.setBrush(QPalette::Inactive, QPalette::Highlight, highlight.format.background());
    colors.setBrush(QPalette::Inactive, QPalette::HighlightedText, highlight.format.foreground());
    setPalette(colors);

    if (!textCursor().hasSelection() || textCursor().selectionStart() != span.start) {
        setTextCursor(highlight.cursor);
    }
}

void CTextDataView::mouseReleaseEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        emit ByteClicked(text_.GetByteOffset(textCursor().selectionStart()));
    }
}

void CTextDataView::contextMenuEvent(QContextMenuEvent* event) {
    UpdateCommands();
    PopUpMenu(this, event->globalPos(), {copy_, selectAll_, kMenuSeparator, help_});
}

void CTextDataView::UpdateCommands() {
    copy_->setEnabled(textCursor().hasSelection());
    selectAll_->setEnabled(!GetStoredFrames().Empty());
}

}  // namespace tamsor
