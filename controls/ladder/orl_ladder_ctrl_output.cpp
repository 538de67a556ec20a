// The ladder on the screen, on paper and in metafiles.
#include <QDir>
#include <QMessageBox>
#include <QPainter>

#include "controls/common/drawing.h"
#include "controls/ladder/emf_folder_dialog.h"
#include "controls/ladder/ladder_canvas.h"
#include "controls/ladder/ladder_painter.h"
#include "controls/ladder/orl_ladder_ctrl.h"

namespace tamsor {

namespace {

constexpr QColor kSelectionColor(0, 255, 255);
// Page 12 becomes "_0000012.emf", so sorting the files by name keeps them in page order.
constexpr int kPageNumberDigits = 7;

}  // namespace

QSize COrlLadderCtrl::sizeHint() const {
    return LadderLayout::PictureSize(Style(), {.events = 8, .nodes = 3});
}

// Each call builds the layout from the present viewport, style, capacity and bar positions. It
// describes that moment only, so take a new one after anything that calls Relayout or scrolls.
LadderLayout COrlLadderCtrl::ScreenLayout() const {
    LadderLayout layout(model_, Style(), Box::OfSize(viewport()->size()), LadderMedium::Screen);
    layout.SetPageSize(capacity_);
    layout.ScrollTo({GetScrollPos(LadderBar::Rows), GetScrollPos(LadderBar::Columns)});
    return layout;
}

LadderColors COrlLadderCtrl::ScreenColors() const {
    const QColor background = GetBackColor();
    // Black is the default; a dark palette gets its own ink instead.
    const bool arrowVanishes = arrowColor_ == Qt::black && Contrast(arrowColor_, background) < kLineContrast;
    return {.background = background,
            .text = GetForeColor(),
            .arrow = arrowVanishes ? GetForeColor() : arrowColor_,
            .arrowHead = Qt::black,
            .hot = Legible(hotColor_, background, kLineContrast),
            .selected = Legible(kSelectionColor, background, kLineContrast)};
}

void COrlLadderCtrl::paintEvent(QPaintEvent* /*event*/) {
    // Labels left to be written are measured as they come into view, and widen the ladder before it is drawn.
    if (fit_) {
        bool wider = false;
        const int first = GetScrollPos(LadderBar::Rows);
        // The last page may reach past the events: from row 10 with room for 20 and 15 events,
        // rows 10 to 14 are measured.
        for (int row = first; row < std::min(first + capacity_.events, GetEventCount()); ++row) {
            // The operator does not short-circuit, so NoteLabel sees every row in view even after
            // one has already widened the ladder.
            wider |= NoteLabel(model_.EventLabel(row));
        }
        if (wider) {
            Relayout();
        }
    }
    // Scrolling and new events move the ladder under a mouse that rests.
    hot_ = mouse_ ? ItemAt(*mouse_) : LadderItem{};

    QPainter painter(viewport());
    PainterCanvas canvas(painter, style_.font);
    const LadderLayout layout = ScreenLayout();
    LadderPainter(canvas, layout, ScreenColors(), hot_).DrawLadder();
}

int COrlLadderCtrl::PrintContents(QPainter& painter, const QRect& target, PrintMode mode,
                                  int pageNumber) const {
    // The clip and other changes to the painter's state are undone by restore, so the caller can
    // go on with its own settings.
    painter.save();
    LadderLayout layout(model_, Style(), ScaleToPaper(painter, target), LadderMedium::Paper);
    if (mode == PrintMode::DrawPage) {
        layout.TurnToPage(pageNumber);
        // A clip that the caller has set still holds, and the page can only narrow it.
        painter.setClipRect(layout.Bounds().ToRect(),
                            painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        PainterCanvas canvas(painter, style_.font);
        LadderPainter(canvas, layout, LadderColors{}).DrawLadder();
    }
    painter.restore();
    // Any mode but DrawPage draws nothing and returns the number of pages for this target, which a
    // caller needs before it can ask for them one by one.
    return mode == PrintMode::DrawPage ? pageNumber : layout.PageCount();
}

bool COrlLadderCtrl::SaveAsEMF(int eventsPerPage, int nodesPerPage) {
    // Set before the dialog opens, because BrowseForEMFFolder shows emfPage_ and stores the user's
    // choice back in it. That choice, not the arguments, is what gets written. Cancelling returns
    // false without a message.
    emfPage_ = {eventsPerPage, nodesPerPage};
    const std::optional<QString> folder = BrowseForEMFFolder();
    if (!folder) {
        return false;
    }
    if (WriteEMFFiles(*folder, emfPage_)) {
        return true;
    }
    const bool empty = GetEventCount() == 0 || GetNodeCount() == 0;
    const QString problem = empty ? "The ladder has no events to save."
                                  : QString("Unable to write the EMF files to \"%1\".").arg(*folder);
    QMessageBox message(QMessageBox::Warning, "Save As EMF...", problem, QMessageBox::Ok, this);
    // The folder's name is part of the text, and Qt could otherwise take characters in it for
    // markup.
    message.setTextFormat(Qt::PlainText);
    message.exec();
    return false;
}

bool COrlLadderCtrl::WriteEMFFiles(const QString& folder, LadderPageSize page) {
    // A page is never larger than the ladder: 100 events asked for and 30 present give pages of
    // 30, and a picture without empty rows.
    emfPage_ = {std::min(page.events, GetEventCount()), std::min(page.nodes, GetNodeCount())};
    const QSize size = LadderLayout::PictureSize(Style(), emfPage_);
    LadderLayout layout(model_, Style(), Box::OfSize(size), LadderMedium::Metafile);
    layout.SetPageSize(emfPage_);
    // The absolute path gives dirName a real name even for a folder such as ".". Files in a folder
    // "trace" are called "trace_0000001.emf" and so on.
    const QDir directory(QDir(folder).absolutePath());
    if (layout.PageCount() == 0 || !directory.mkpath(".")) {
        return false;
    }
    for (int number = 1; number <= layout.PageCount(); ++number) {
        layout.TurnToPage(number);
        MetafileCanvas canvas(size, style_.font);
        LadderPainter(canvas, layout, {.arrow = arrowColor_}).DrawLadder();
        const QString suffix = QString("_%1.emf").arg(number, kPageNumberDigits, 10, QChar('0'));
        // Save uses up the canvas, so each page draws on a new one. The first failure ends the
        // loop, and pages written before it stay in the folder.
        if (!std::move(canvas).Save(directory.filePath(directory.dirName() + suffix))) {
            return false;
        }
    }
    return true;
}

std::optional<QString> COrlLadderCtrl::BrowseForEMFFolder() {
    EmfFolderDialog dialog(emfPage_, this);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The page size is kept even when the dialog is cancelled.
    emfPage_ = dialog.PageSize();
    return accepted ? std::optional(dialog.Folder()) : std::nullopt;
}

}  // namespace tamsor
