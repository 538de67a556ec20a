// The viewer's only view: an HTML report shown as it stands, with copy, select all, find and print.
// Reports are built from captured text, so the view runs no script and loads nothing from outside
// the file. Interface thread only.
#pragma once

#include <QTextBrowser>

namespace tamsor::viewer {

class CTsqViewerView : public QTextBrowser {
    Q_OBJECT

public:
    explicit CTsqViewerView(QWidget* parent = nullptr);

    // False, with the reason, when the file cannot be read; the page shown so far then stays.
    bool Load(const QString& path, QString* error = nullptr);
    void Clear();

    bool HasDocumentContent() const;
    bool IsCopyEnabled() const { return textCursor().hasSelection(); }

    // On paper the page has a width, so each ruler spans it.
    void Print(QPagedPaintDevice* printer) const;

    // Searches from the cursor, wrapping once at the end of the page.
    bool FindText(const QString& text, QTextDocument::FindFlags flags);

signals:
    void CommandStateChanged();
    void FindRequested();
    void PrintRequested();

public slots:
    void OnEditCopy() { copy(); }
    void OnEditSelectAll() { selectAll(); }

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    void resizeEvent(QResizeEvent* event) override;

private:
    void WidenRulers();

    qreal rulerWidth_ = 0;
};

}  // namespace tamsor::viewer
