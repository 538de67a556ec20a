#include "aboutbox/hyper_link.h"

#include <QDesktopServices>
#include <QMouseEvent>

namespace tamsor {

CHyperLink::CHyperLink(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    // Fixed, so that the colour set for it holds on any background the owner chooses.
    setForegroundRole(QPalette::WindowText);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CHyperLink::SetTextColour(const QColor& colour) {
    QPalette colours = palette();
    colours.setColor(foregroundRole(), colour);
    setPalette(colours);
}

void CHyperLink::SetUnderline(bool underline) {
    QFont changed = font();
    changed.setUnderline(underline);
    setFont(changed);
}

void CHyperLink::SetLink(bool link) {
    link_ = link;
    if (link) {
        // Pure blue, unless a dark palette knows better.
        SetTextColour(palette().color(QPalette::Link));
        SetUnderline(true);
        SetLinkCursor(Qt::PointingHandCursor);
    }
}

void CHyperLink::mousePressEvent(QMouseEvent* event) {
    if (link_ && event->button() == Qt::LeftButton) {
        QDesktopServices::openUrl(Url());
    }
    QLabel::mousePressEvent(event);
}

QString EscapeMailText(QString text) {
    return text.replace(' ', "%20").replace('\n', "%0d%0a").replace('|', '%');
}

}  // namespace tamsor
