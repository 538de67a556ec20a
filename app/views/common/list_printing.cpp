/*
 * Lays out printed pages and fills them with the rows of a list. CReportPages splits the page into
 * header, body and footer, and its StartPage opens a page and draws the frame around the body.
 * PrintListReport derives the font and the rows per page from the body's size, then starts a page
 * whenever the rows fill one. With countOnly it stops after the page count, before anything is
 * drawn.
 */
#include "app/views/common/list_printing.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QtMath>
#include <algorithm>

#include "engine/base/version_info.h"

namespace tamsor {
namespace {

// The product's name, as the window titles give it.
QString ProductName() {
    CVersionInfo version;
    if (version.Open()) {
        const std::string name = version.GetValue("ProductName");
        if (!name.empty()) {
            return QString::fromStdString(name);
        }
    }
    return QGuiApplication::applicationDisplayName();
}

// Every letter and digit, so that a line is as tall as its tallest letter and as deep as its deepest.
constexpr char kLineMeasureText[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz01234567890";

// The column titles and the empty line below them.
constexpr int kTitleLines = 2;

// A font's height usually exceeds its pixel size, so the first try is measured and scaled down:
// for 50 asked and 60 measured, 50 * 50 / 60 gives 41. The lower limits of 1 prevent a division by
// zero and a pixel size of 0.
QFont FixedFontWithLineHeight(int lineHeight, const QPaintDevice& device) {
    QFont font("monospace");
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(std::max(lineHeight, 1));
    const int actual = std::max(QFontMetrics(font, &device).height(), 1);
    font.setPixelSize(std::max(lineHeight * lineHeight / actual, 1));
    return font;
}

// A text that would run into the next column is cut short.
void PrintLine(QPainter& painter, const QStringList& texts, const std::vector<int>& edges, int top) {
    const QFontMetrics metrics = painter.fontMetrics();
    for (int column = 0; column < texts.size(); ++column) {
        // Each column ends where the next begins, so edges must hold one entry more than texts.
        const QString text =
            metrics.elidedText(texts[column], Qt::ElideRight, edges[column + 1] - edges[column]);
        painter.drawText(edges[column], top + metrics.ascent(), text);
    }
}

}  // namespace

int PrintedLineHeight(const QFontMetrics& metrics) {
    return metrics.boundingRect(kLineMeasureText).height();
}

// Keeps a reference to the section, which must outlive this object. With a line of 40 the band is
// 60: the header spans 60 to 140, the body starts at 140, and the footer starts 100 above the
// bottom.
CReportPages::CReportPages(const PrintSection& section, QString title)
    : section_(section), title_(std::move(title)), font_(section.painter.font()) {
    const int width = section.printer.width();
    const int height = section.printer.height();
    const int line = section.painter.fontMetrics().height();
    const int band = 3 * line / 2;
    header_ = QRect(0, band, width, 2 * line);
    footer_ = QRect(0, height - band - line, width, band);
    body_ = QRect(0, band + 2 * line, width, footer_.top() - band - 2 * line);
}

// The footer stands where the titled pages have it, so that it does not move from section to section.
CReportPages::CReportPages(const PrintSection& section) : section_(section), font_(section.painter.font()) {
    const int width = section.printer.width();
    const int line = section.painter.fontMetrics().height();
    const int band = 3 * line / 2;
    // Has no height, but StartPage still uses its top and width to place the document's name.
    header_ = QRect(0, band, width, 0);
    footer_ = QRect(0, section.printer.height() - band - line, width, band);
    body_ = QRect(0, band, width, footer_.top() - band);
}

void CReportPages::StartPage(int index, int pageCount) const {
    const int number = section_.firstPage + index;
    // Tests the number within the job, not the index: a section whose firstPage is 4 needs a new
    // page even at index 0.
    if (number > 1) {
        section_.printer.newPage();
    }
    const int total = section_.totalPages == PrintSection::kOwnPageCount ? pageCount : section_.totalPages;
    const QDateTime now = QDateTime::currentDateTime();
    const QString date = QLocale().toString(now.date(), QLocale::ShortFormat) + now.toString(" HH:mm:ss");

    QPainter& painter = section_.painter;
    painter.save();
    painter.setFont(font_);
    painter.drawText(QRect(0, 0, header_.width(), header_.top()), Qt::AlignLeft | Qt::AlignTop,
                     section_.documentName);
    painter.drawText(header_, Qt::AlignHCenter | Qt::AlignTop, title_);
    painter.drawText(footer_, Qt::AlignLeft | Qt::AlignBottom, date);
    painter.drawText(footer_, Qt::AlignHCenter | Qt::AlignBottom, ProductName());
    painter.drawText(footer_, Qt::AlignRight | Qt::AlignBottom,
                     QString("Page %1 of %2").arg(number).arg(total));
    painter.restore();
}

int PrintListReport(const PrintSection& section, const ListReport& report) {
    const CReportPages pages(section, report.title);
    const QRect& body = pages.GetBody();
    const int longerSide = std::max(body.width(), body.height());
    // The longer side gives the same type size in portrait and landscape. The report must set
    // linesAlongLongerSide, as it divides here.
    const QFont font = FixedFontWithLineHeight(longerSide / report.linesAlongLongerSide, section.printer);
    const QFontMetricsF metrics(font, &section.printer);
    const int lineHeight = std::max(qCeil(metrics.height()), 1);
    const int rowsPerPage = std::max(body.height() / lineHeight - kTitleLines, 1);
    // Rounds up: 200 rows at 98 a page make 297 / 98 = 3 pages. An empty list makes 0, and no page
    // is started.
    const int pageCount = (report.rowCount + rowsPerPage - 1) / rowsPerPage;
    if (section.countOnly) {
        return pageCount;
    }

    std::vector<int> edges = report.placeColumns(body, qCeil(metrics.horizontalAdvance(u'X')));
    // Closes the last column; QRect's right() would lie one pixel short of this.
    edges.push_back(body.left() + body.width());
    QPainter& painter = section.painter;
    painter.save();
    painter.setFont(font);
    for (int row = 0; row < report.rowCount; ++row) {
        const int line = row % rowsPerPage;
        if (line == 0) {
            pages.StartPage(row / rowsPerPage, pageCount);
            PrintLine(painter, report.columnTitles, edges, body.top());
        }
        PrintLine(painter, report.getRow(row), edges, body.top() + (kTitleLines + line) * lineHeight);
    }
    painter.restore();
    return pageCount;
}

}  // namespace tamsor
