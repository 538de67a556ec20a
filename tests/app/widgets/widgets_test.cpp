/*
 * Drives the message boxes, file dialog, progress window and icons as a user would. The dialog
 * calls block in a modal loop, so those tests first queue the user's actions on a zero timer; the
 * actions run once the loop turns, and must close the window for the call to return. Results are
 * checked after that. The progress window and the icons need no such step and are checked
 * directly.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <limits>

#include "app/widgets/icons.h"
#include "app/widgets/message_box.h"
#include "app/widgets/progress_wnd.h"
#include "app/widgets/qt_conversions.h"
#include "app/widgets/tsq_file_dialog.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

// Runs the user's part once the next modal window is up.
template <class Window, class Function>
void WhenShown(Function act) {
    // Has to be queued before the call that opens the window, since that call does not return
    // until the window closes. The active modal window must be a Window: for another type the cast
    // gives null, which is then dereferenced.
    QTimer::singleShot(0, [act] { act(*qobject_cast<Window*>(QApplication::activeModalWidget())); });
}

// Averages only fully opaque pixels, so blended edges do not shift the result; -1 means that none
// was found, which no real lightness can equal.
int MeanLightness(const QIcon& icon) {
    const QImage image = icon.pixmap(48).toImage();
    int sum = 0;
    int opaque = 0;
    for (int i = 0; i < image.width() * image.height(); ++i) {
        const QColor color = image.pixelColor(i % image.width(), i / image.width());
        if (color.alpha() == 255) {
            sum += color.lightness();
            ++opaque;
        }
    }
    return opaque ? sum / opaque : -1;
}

TEST(MessageBox, ShowsMarkupAsTextAndTakesEscapeForTheLastAnswer) {
    WhenShown<QMessageBox>([](QMessageBox& box) {
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    EXPECT_EQ(AskYesNoCancel(nullptr, "<b>Save?</b>"), Answer::Cancel);

    WhenShown<QMessageBox>([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); });
    EXPECT_TRUE(AskYesNo(nullptr, "Sure?"));
}

TEST(MessageBox, KeepsItsOwnLineBreaksAndWrapsOnlyWhatIsTooWide) {
    // A box's lines are its own, or wrapped where they would not fit. Where that is depends on the font
    // that the desktop gives the box, so each of its own lines is measured in that font at the label's
    // width, as words that wrap.
    struct Lines {
        int shown = 0;
        int expected = 0;
    };
    const auto countLines = [](const QString& text) {
        Lines lines;
        // Capturing lines by reference works because ShowWarning returns only after this callback
        // has closed the box.
        WhenShown<QMessageBox>([&](QMessageBox& box) {
            const QLabel* label = box.findChild<QLabel*>("qt_msgbox_label");
            const QFontMetrics metrics(label->font());
            lines.shown = label->height() / metrics.lineSpacing();
            const QRect room(0, 0, label->contentsRect().width(), std::numeric_limits<int>::max() / 2);
            for (const QString& line : text.split('\n')) {
                // n lines stand about n line spacings high, less the leading below the last.
                const int height = metrics.boundingRect(room, Qt::TextWordWrap, line).height();
                // The minimum of one keeps an empty line counted as the row it takes in the box,
                // even if it measures no height.
                lines.expected +=
                    std::max(1, qRound(double(height + metrics.leading()) / metrics.lineSpacing()));
            }
            QTest::keyClick(&box, Qt::Key_Return);
        });
        ShowWarning(nullptr, text);
        return lines;
    };
    const QString sentence = "If you are certain this file is a Tamsor file, there is indication that it";
    const Lines own = countLines(sentence + "\nmay have been made by a newer version.\n\nAsk us.");
    EXPECT_EQ(own.shown, own.expected);
    // The text has four lines of its own, the third empty, so a smaller number would mean that
    // breaks were lost.
    EXPECT_GE(own.shown, 4);
    // These 300 characters hold no space, yet they must still wrap.
    EXPECT_GT(countLines(QString("/deep").repeated(60)).shown, 1);
}

TEST(FileDialog, ReportsCompletedNameTypeAndCheckBox) {
    const test::TempFolder folder;
    CTsqFileDialog dialog({.mode = FileDialogMode::Save,
                           .defaultExtension = "tsq",
                           .filter = "Captures (*.tsq)|*.tsq|All Files (*.*)|*.*||",
                           .checkBoxLabel = "Merge",
                           .folder = PathToQString(folder.Path())});
    WhenShown<QFileDialog>([](QFileDialog& shown) {
        auto* types = shown.findChild<QComboBox*>("fileTypeCombo");
        QTest::keyClick(types, Qt::Key_Down);
        EXPECT_EQ(types->currentText().toStdString(), "All Files (*.*)");
        // The label keeps *.* while the pattern given to Qt is a plain *, which also matches names
        // without a dot.
        EXPECT_TRUE(shown.nameFilters().last().endsWith("(*)"));
        shown.findChild<QCheckBox*>()->click();
        shown.findChild<QLineEdit*>("fileNameEdit")->setText("call");
        // QFileDialog makes accept protected while QDialog has it public; the virtual call still
        // runs the override.
        static_cast<QDialog&>(shown).accept();
    });

    ASSERT_TRUE(dialog.DoModal());
    EXPECT_EQ(ToPath(dialog.GetPathName()), folder / "call.tsq");
    // The index counts from one, so 2 is All Files, the second pair of label and pattern.
    EXPECT_EQ(dialog.GetFilterIndex(), 2);
    EXPECT_TRUE(dialog.IsChecked());
}

// The file that the chosen type really writes is asked about in the dialog; No keeps it open.
TEST(FileDialog, AsksAboutReplacingTheFinalFileAndStaysOpenOnNo) {
    const test::TempFolder folder;
    QFile existing(PathToQString(folder / "voice.pcm"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    CTsqFileDialog dialog(
        {.mode = FileDialogMode::Save,
         .filter = "PCM Files (*.pcm)|*.pcm||",
         .folder = PathToQString(folder.Path()),
         .finalName = [](const QString& path, int) { return path.endsWith(".pcm") ? path : path + ".pcm"; }});
    QString asked;
    bool stayedOpen = false;
    WhenShown<QFileDialog>([&](QFileDialog& shown) {
        shown.findChild<QLineEdit*>("fileNameEdit")->setText("voice");
        // Queued before accept, which blocks inside the question until No is clicked.
        WhenShown<QMessageBox>([&asked](QMessageBox& box) {
            asked = box.text();
            box.button(QMessageBox::No)->click();
        });
        static_cast<QDialog&>(shown).accept();
        stayedOpen = shown.isVisible();
        shown.findChild<QLineEdit*>("fileNameEdit")->setText("other");
        static_cast<QDialog&>(shown).accept();
    });

    ASSERT_TRUE(dialog.DoModal());
    EXPECT_EQ(asked, PathToQString(folder / "voice.pcm") + " already exists.\nDo you want to replace it?");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(ToPath(dialog.GetPathName()), folder / "other.pcm");
}

TEST(ProgressWnd, TitleShowsTheRoundedPercentage) {
    CProgressWnd progress(nullptr, "Saving");
    progress.SetRange(0, 200);
    progress.SetPos(101);
    // 101 of 200 is 50.5 percent, which rounds up to 51.
    EXPECT_EQ(progress.windowTitle().toStdString(), "Saving [51%]");
    // An empty range leaves a width of zero to divide by, so it has to be shown as 0 percent.
    progress.SetRange(5, 5);
    progress.SetPos(5);
    EXPECT_EQ(progress.windowTitle().toStdString(), "Saving [0%]");
}

TEST(ProgressWnd, EscapeCancelsOnlyWhileTheButtonIsOffered) {
    CProgressWnd progress;
    progress.ShowCancelButton(false);
    QTest::keyClick(&progress, Qt::Key_Escape);
    EXPECT_TRUE(progress.PeekAndPump());

    progress.ShowCancelButton(true);
    QTest::keyClick(&progress, Qt::Key_Escape);
    // Moving the position after Escape neither revokes the cancel nor brings the window back.
    progress.SetPos(10);
    EXPECT_FALSE(progress.PeekAndPump());
    EXPECT_FALSE(progress.isVisible());
}

TEST(Icons, AllDrawAndFollowThePalette) {
    const QFileInfoList files = QDir(":/icons").entryInfoList();
    ASSERT_FALSE(files.isEmpty());
    for (const QFileInfo& file : files) {
        // A mean of 0 or more proves that the icon drew at least one opaque pixel.
        EXPECT_GE(MeanLightness(LoadIcon(file.baseName())), 0) << file.fileName().toStdString();
    }

    // The same icon object is measured under both palettes, so its colours have to be worked out
    // when it is drawn, not when it is loaded.
    const QIcon icon = LoadIcon("copy");
    EXPECT_LT(MeanLightness(icon), 100);
    const QPalette light = QApplication::palette();
    QApplication::setPalette(QPalette(QColor(40, 40, 40)));
    EXPECT_GT(MeanLightness(icon), 200);
    // The palette belongs to the whole application, so it is put back for the tests that follow.
    QApplication::setPalette(light);
}

}  // namespace
}  // namespace tamsor
