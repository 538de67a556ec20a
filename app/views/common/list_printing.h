// The page frame of the printed summaries, and the printing of a list within it. Interface thread.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QStringList>
#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace tamsor {

// One section of a print job. The painter is active on the printer, whose page 1 is already open.
struct PrintSection {
    static constexpr int kOwnPageCount = -1;

    QPainter& painter;
    QPagedPaintDevice& printer;
    QString documentName;  // its path, or its title when it has none
    int firstPage = 1;
    int totalPages = kOwnPageCount;
    bool countOnly = false;
};

// The height of a printed line of text in that font: the box of every letter and digit, the tallest and
// the deepest of them.
int PrintedLineHeight(const QFontMetrics& metrics);

class CReportPages {
public:
    // The frame is drawn in the font that the painter has now.
    CReportPages(const PrintSection& section, QString title);
    // Pages without a title, whose body fills all between the header and the footer.
    explicit CReportPages(const PrintSection& section);

    const QRect& GetBody() const { return body_; }
    // Starts a page, counted from 0 within the section, and draws its header and footer.
    void StartPage(int index, int pageCount) const;

private:
    const PrintSection& section_;
    QString title_;
    QFont font_;
    QRect header_;
    QRect body_;
    QRect footer_;
};

struct ListReport {
    QString title;
    // How many lines of the list's fixed-pitch font fit along the longer side of the body.
    int linesAlongLongerSide = 0;
    QStringList columnTitles;
    // The left edge of each column.
    std::function<std::vector<int>(const QRect& body, int characterWidth)> placeColumns;
    int rowCount = 0;
    std::function<QStringList(int row)> getRow;
};

// Returns the number of pages.
int PrintListReport(const PrintSection& section, const ListReport& report);

}  // namespace tamsor
