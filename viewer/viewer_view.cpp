#include "viewer/viewer_view.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <memory>

namespace tamsor::viewer {
namespace {

// How far into a page its head may say what it is written in.
constexpr qsizetype kHeadLength = 1024;

bool SaysItIsUtf8(const QByteArray& bytes) {
    const QByteArray head = bytes.left(kHeadLength).toLower();
    return head.contains("charset=\"utf-8\"") || head.contains("charset=utf-8");
}

// Reports say in their head that they are UTF-8, and are read so even should a byte be wrong. Older ones
// and hand-made pages may be UTF-8 or Latin-1.
QString DecodeHtml(const QByteArray& bytes) {
    if (SaysItIsUtf8(bytes)) {
        return QString::fromUtf8(bytes);
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError()) {
        return text;
    }
    return QString::fromLatin1(bytes);
}

}  // namespace

CTsqViewerView::CTsqViewerView(QWidget* parent) : QTextBrowser(parent) {
    // Text after an <hr> inside <pre> would wrap otherwise.
    setLineWrapMode(QTextEdit::NoWrap);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    connect(this, &QTextEdit::copyAvailable, this, &CTsqViewerView::CommandStateChanged);
    connect(this, &QTextEdit::textChanged, this, &CTsqViewerView::CommandStateChanged);
}

bool CTsqViewerView::Load(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    setHtml(DecodeHtml(bytes));
    rulerWidth_ = 0;
    document()->documentLayout()->documentSize();  // lays the page out, so lines have their widths
    WidenRulers();
    moveCursor(QTextCursor::Start);
    setFocus();
    return true;
}

void CTsqViewerView::Clear() {
    clear();
}

// Lines do not wrap, so the page has no width for a ruler to span: give each the width of the widest
// line, or of the window when that is wider. A ruler is drawn centred on its own block, which is as
// narrow as its text, so its length reaches from there to the farther of the two page edges.
void CTsqViewerView::WidenRulers() {
    qreal widest = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (const QTextLayout* layout = block.layout()) {
            for (int line = 0; line < layout->lineCount(); ++line) {
                widest = std::max(widest, layout->lineAt(line).naturalTextWidth());
            }
        }
    }
    const qreal margin = document()->documentMargin();
    const qreal width = std::max(widest, qreal(viewport()->width()) - 2 * margin);
    if (qFuzzyCompare(width, rulerWidth_)) {
        return;
    }
    rulerWidth_ = width;
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
            const QRectF box = layout->blockBoundingRect(block);
            const qreal middle = box.left() + box.width() / 2;
            const qreal length = 2 * std::max(middle - margin, margin + width - middle);
            QTextBlockFormat format = block.blockFormat();
            format.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                               QTextLength(QTextLength::FixedLength, length));
            cursor.setPosition(block.position());
            cursor.setBlockFormat(format);
        }
    }
    cursor.endEditBlock();
}

void CTsqViewerView::Print(QPagedPaintDevice* printer) const {
    const std::unique_ptr<QTextDocument> copy(document()->clone());
    QTextCursor cursor(copy.get());
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
            QTextBlockFormat format = block.blockFormat();
            format.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                               QTextLength(QTextLength::PercentageLength, 100));
            cursor.setPosition(block.position());
            cursor.setBlockFormat(format);
        }
    }
    copy->print(printer);
}

bool CTsqViewerView::HasDocumentContent() const {
    return !document()->isEmpty();
}

bool CTsqViewerView::FindText(const QString& text, QTextDocument::FindFlags flags) {
    if (text.isEmpty()) {
        return false;
    }
    if (find(text, flags)) {
        return true;
    }
    // Not found before the end of the page: try once more from the other end.
    const QTextCursor saved = textCursor();
    moveCursor(flags.testFlag(QTextDocument::FindBackward) ? QTextCursor::End : QTextCursor::Start);
    if (find(text, flags)) {
        return true;
    }
    setTextCursor(saved);
    return false;
}

QVariant CTsqViewerView::loadResource(int /*type*/, const QUrl& /*name*/) {
    return {};
}

void CTsqViewerView::resizeEvent(QResizeEvent* event) {
    QTextBrowser::resizeEvent(event);
    WidenRulers();
}

void CTsqViewerView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copyAction = menu.addAction(tr("&Copy\tCtrl+C"), this, &CTsqViewerView::OnEditCopy);
    copyAction->setEnabled(IsCopyEnabled());
    QAction* selectAll = menu.addAction(tr("Select &All\tCtrl+A"), this, &CTsqViewerView::OnEditSelectAll);
    menu.addSeparator();
    QAction* findAction = menu.addAction(tr("&Find...\tCtrl+F"), this, &CTsqViewerView::FindRequested);
    menu.addSeparator();
    QAction* printAction = menu.addAction(tr("&Print...\tCtrl+P"), this, &CTsqViewerView::PrintRequested);
    for (QAction* action : {selectAll, findAction, printAction}) {
        action->setEnabled(HasDocumentContent());
    }
    menu.exec(event->globalPos());
}

}  // namespace tamsor::viewer
