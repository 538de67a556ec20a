// A label that, as a link, opens its text between a prefix and a suffix in the user's browser or mailer.
// Interface thread only.
#pragma once

#include <QLabel>
#include <QUrl>

namespace tamsor {

class CHyperLink : public QLabel {
    Q_OBJECT

public:
    explicit CHyperLink(QWidget* parent = nullptr);

    void SetText(const QString& text) { setText(text); }
    void SetPrefix(const QString& prefix) { prefix_ = prefix; }
    void SetSuffix(const QString& suffix) { suffix_ = suffix; }
    void SetTextColour(const QColor& colour);
    void SetUnderline(bool underline);
    void SetLinkCursor(const QCursor& cursor) { setCursor(cursor); }
    void SetLink(bool link);
    QUrl Url() const { return QUrl(prefix_ + text() + suffix_); }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString prefix_;
    QString suffix_;
    bool link_ = false;
};

// Escapes the blanks and line feeds of a mailto: URL.
QString EscapeMailText(QString text);

}  // namespace tamsor
