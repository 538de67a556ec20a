/*
 * Checks the viewer from argument parsing up to painted pixels. The document tests use real files
 * in a scratch folder and a loader that merely asks whether the file exists, so they need no
 * window; they look at which files are left on disk after an open, a save or a close. The window
 * tests build a frame or a view and look at enabled commands, decoded text, search results and a
 * grabbed image. A report becomes temporary in order: open it, clear the keep flag, mark it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTest>
#include <filesystem>

#include "tests/support/test_environment.h"
#include "viewer/viewer_command_line_info.h"
#include "viewer/viewer_document.h"
#include "viewer/viewer_main_frame.h"
#include "viewer/viewer_view.h"

namespace tamsor::viewer {
namespace {

namespace fs = std::filesystem;

// The flag word is trimmed and compared without regard to case, so "/Temp " with its blank is the
// flag while "/tempfile" is a path. Of two plain words the first is the file; no arguments give an
// empty name.
TEST(ViewerCommandLine, TakesTheTempFlagInAnyCaseAndPassesOtherWordsOn) {
    struct Case {
        QStringList arguments;
        bool temp;
        QString file;
    };
    const Case cases[] = {
        {{"/temp", "/tmp/r.htm"}, true, "/tmp/r.htm"},
        {{"/TEMP", "/tmp/r.htm"}, true, "/tmp/r.htm"},
        {{"-temp", "/tmp/r.htm"}, true, "/tmp/r.htm"},
        {{"/Temp ", "r.htm"}, true, "r.htm"},
        {{"-tempfile", "r.htm"}, false, "r.htm"},
        // An absolute path is a file, not a flag.
        {{"/tempfile"}, false, "/tempfile"},
        {{"first.htm", "second.htm"}, false, "first.htm"},
        {{}, false, ""},
    };
    for (const Case& test : cases) {
        const auto info = CTsqViewerCommandLineInfo::Parse(test.arguments);
        EXPECT_EQ(info.temp, test.temp) << test.arguments.join(' ').toStdString();
        EXPECT_EQ(info.fileName, test.file) << test.arguments.join(' ').toStdString();
    }
}

class ViewerDocument : public testing::Test {
protected:
    // Writes the same small page under the given name and returns its full path. Calling it again
    // brings back a file that the document has deleted.
    QString Make(const char* name) {
        const fs::path path = folder_ / name;
        test::WriteFile(path, "<html><body><p>report</p></body></html>");
        return QString::fromStdString(path.string());
    }
    static bool Exists(const QString& path) { return fs::exists(path.toStdString()); }
    static bool Load(const QString& path) { return Exists(path); }

    // Opens the report as the analyzer hands it over.
    void StartWithTemporary(const QString& path) {
        // Opening comes first because MarkTemporary copies the path shown at that moment.
        // CTsqViewerApp::InitInstance hands a report over in the same order.
        ASSERT_TRUE(document_.OnOpenDocument(path, &Load));
        keep_ = false;
        document_.MarkTemporary();
    }

    test::TempFolder folder_;
    // Declared before document_, which holds a reference to it and reads it on close.
    bool keep_ = true;
    CTsqViewerDoc document_{keep_};
};

TEST_F(ViewerDocument, TemporaryReportGoesOnCloseUnlessKept) {
    // Keep File flips a flag that is false by then: no press deletes the report, one press gives
    // true and keeps it, two presses give false again and delete it.
    for (const int presses : {0, 1, 2}) {
        const QString report = Make("report.htm");
        bool keep = true;
        CTsqViewerDoc document(keep);
        ASSERT_TRUE(document.OnOpenDocument(report, &Load));
        keep = false;
        document.MarkTemporary();
        for (int press = 0; press < presses; ++press) {
            document.OnKeepFile();
        }
        document.OnCloseDocument();
        EXPECT_EQ(Exists(report), presses == 1) << presses << " presses of Keep File";
    }
}

TEST_F(ViewerDocument, TemporaryReportGoesOnlyOnceAnotherFileHasOpened) {
    const QString report = Make("report.htm");
    const QString other = Make("other.htm");
    StartWithTemporary(report);

    // The loader refuses the missing file before the document changes its path, its flag or the
    // report.
    EXPECT_FALSE(document_.OnOpenDocument(QString::fromStdString((folder_ / "missing.htm").string()), &Load));
    EXPECT_TRUE(Exists(report)) << "a failed open must not lose the report";
    EXPECT_EQ(document_.GetPathName(), report);

    // Nothing is deleted for the same file, but the document drops the temporary mark and sets the
    // keep flag, so the next part needs a fresh document.
    ASSERT_TRUE(document_.OnOpenDocument(report, &Load));
    EXPECT_TRUE(Exists(report)) << "reopening the report is not opening another file";

    const QString second = Make("second.htm");
    bool keep = true;
    CTsqViewerDoc fresh(keep);
    ASSERT_TRUE(fresh.OnOpenDocument(second, &Load));
    keep = false;
    fresh.MarkTemporary();
    ASSERT_TRUE(fresh.OnOpenDocument(other, &Load));
    EXPECT_FALSE(Exists(second)) << "the report goes when another file has opened";
    // The document wrote true through its reference when the second file opened.
    EXPECT_TRUE(keep);
    fresh.OnCloseDocument();
    EXPECT_TRUE(Exists(other)) << "a file opened in the viewer is kept";
}

TEST_F(ViewerDocument, KeepFileNeverDeletesAFileTheUserOpened) {
    const QString mine = Make("mine.htm");
    ASSERT_TRUE(document_.OnOpenDocument(mine, &Load));
    // The flag now says not to keep, yet the file was not marked temporary, and deletion needs
    // both.
    document_.OnKeepFile();
    ASSERT_FALSE(keep_);
    document_.OnCloseDocument();
    EXPECT_TRUE(Exists(mine));
}

TEST_F(ViewerDocument, SaveAsMovesTheReportAndCopiesOtherFiles) {
    // A name without a dot shows ".htm" being added, to the proposed name here and to the target
    // "kept" below, which is saved as "kept.htm".
    const QString report = Make("report");
    StartWithTemporary(report);
    EXPECT_EQ(document_.ProposedSaveName(), "report.htm");
    const QString target = QString::fromStdString((folder_ / "kept").string());
    ASSERT_TRUE(document_.OnSaveDocument(target));
    EXPECT_FALSE(Exists(report));
    EXPECT_TRUE(Exists(target + ".htm"));
    EXPECT_EQ(document_.GetPathName(), target + ".htm");
    EXPECT_TRUE(keep_);
    document_.OnCloseDocument();
    EXPECT_TRUE(Exists(target + ".htm"));

    // A file the user opened stays where it was, and saving onto itself changes nothing.
    const QString copy = QString::fromStdString((folder_ / "copy.htm").string());
    ASSERT_TRUE(document_.OnSaveDocument(copy));
    EXPECT_TRUE(Exists(target + ".htm"));
    EXPECT_TRUE(Exists(copy));
    EXPECT_TRUE(document_.OnSaveDocument(copy));
    EXPECT_EQ(test::ReadFile(copy.toStdString()), "<html><body><p>report</p></body></html>");
}

TEST_F(ViewerDocument, FailedSaveLeavesBothFilesAsTheyWere) {
    const QString report = Make("report.htm");
    StartWithTemporary(report);
    // The parent folder does not exist, so the move fails and the document returns before it
    // changes its path or its temporary mark.
    const QString target = QString::fromStdString((folder_ / "no-such-folder" / "x.htm").string());
    QString error;
    EXPECT_FALSE(document_.OnSaveDocument(target, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(Exists(report));
    EXPECT_EQ(document_.GetPathName(), report);
    EXPECT_TRUE(document_.IsTemporary());
}

TEST(ViewerWindow, CommandsFollowTheContentAndTheSelection) {
    test::TempFolder folder;
    CMainFrame frame;
    for (const char* name : {"fileSaveAs", "filePrint", "editFind", "editSelectAll", "editCopy"}) {
        EXPECT_FALSE(frame.Action(name)->isEnabled()) << name << " without a file";
    }
    EXPECT_TRUE(frame.Action("fileOpen")->isEnabled());

    const fs::path page = folder / "page.htm";
    test::WriteFile(page, "<html><body><pre>INVITE &amp; &lt;script&gt;</pre></body></html>");
    ASSERT_TRUE(frame.OpenDocument(QString::fromStdString(page.string())));
    for (const char* name : {"fileSaveAs", "filePrint", "editFind", "editSelectAll"}) {
        EXPECT_TRUE(frame.Action(name)->isEnabled()) << name << " with a file";
    }
    EXPECT_FALSE(frame.Action("editCopy")->isEnabled()) << "Copy needs a selection";
    // The view's CommandStateChanged signal reaches CMainFrame::UpdateCommands, so Copy turns on
    // with no further call here.
    frame.View().OnEditSelectAll();
    EXPECT_TRUE(frame.Action("editCopy")->isEnabled());
    EXPECT_EQ(frame.View().toPlainText().toStdString(), "INVITE & <script>");
    EXPECT_EQ(frame.windowTitle().toStdString(), "page.htm - Tamsor Viewer");
}

TEST(ViewerWindow, LoadsNothingFromOutsideTheFile) {
    test::TempFolder folder;
    // The style sheet really exists beside the page, so an invalid resource below means that the
    // view refused it, not that it was missing.
    test::WriteFile(folder / "style.css", "p { color: red; }");
    const fs::path page = folder / "page.htm";
    test::WriteFile(page,
                    "<html><head><link rel=\"stylesheet\" href=\"style.css\"></head><body>"
                    "<img src=\"http://example.invalid/x.png\"><img src=\"style.css\"><p>text</p>"
                    "<script>document.write('ran')</script></body></html>");
    CTsqViewerView view;
    ASSERT_TRUE(view.Load(QString::fromStdString(page.string())));
    EXPECT_FALSE(view.toPlainText().contains("ran"));
    EXPECT_FALSE(view.document()->resource(QTextDocument::StyleSheetResource, QUrl("style.css")).isValid());
    EXPECT_FALSE(view.document()->resource(QTextDocument::ImageResource, QUrl("style.css")).isValid());
}

// A report says in its head that it is UTF-8 and is read so, even with a stray byte of an older report;
// a page that says nothing is read as UTF-8 when it is, and as Latin-1 otherwise.
TEST(ViewerWindow, ReadsAReportInTheEncodingItsHeadNames) {
    const std::string name = "Zo\xC3\xAB M\xC3\xBCller \xE2\x82\xAC";
    // In the first page the lone byte 80 is not valid UTF-8, and since the head names UTF-8 it
    // shows as U+FFFD while the name stays intact. In the third, EB before a blank is not valid
    // UTF-8 and no head names an encoding, so the bytes are read as Latin-1 and 80 becomes U+0080.
    const struct {
        std::string page;
        QString shown;
    } pages[] = {
        {"<html><head><meta charset=\"utf-8\"><title>r</title></head><body><pre>From: " + name +
             " \x80</pre></body></html>",
         QString::fromUtf8("From: Zo\u00EB M\u00FCller \u20AC \uFFFD")},
        {"<html><body><pre>From: " + name + "</pre></body></html>",
         QString::fromUtf8("From: Zo\u00EB M\u00FCller \u20AC")},
        {"<html><body><pre>From: Zo\xEB \x80</pre></body></html>", QString::fromLatin1("From: Zo\xEB \x80")},
    };
    test::TempFolder folder;
    for (const auto& [page, shown] : pages) {
        test::WriteFile(folder / "report.htm", page);
        CTsqViewerView view;
        ASSERT_TRUE(view.Load(QString::fromStdString((folder / "report.htm").string())));
        EXPECT_EQ(view.toPlainText(), shown) << page;
    }
}

TEST(ViewerWindow, FindWrapsOnceAndReportsAMiss) {
    CTsqViewerView view;
    // The matches start at positions 0 and 11; the third search finds nothing after the second
    // match and begins again at 0.
    view.setHtml("<p>alpha beta alpha</p>");
    EXPECT_TRUE(view.FindText("alpha", {}));
    EXPECT_TRUE(view.FindText("alpha", {}));
    EXPECT_TRUE(view.FindText("alpha", {})) << "wraps to the start";
    EXPECT_EQ(view.textCursor().selectionStart(), 0);
    EXPECT_FALSE(view.FindText("gamma", {}));
    // The letters differ from the text in case alone, so the flag is what makes this miss.
    EXPECT_FALSE(view.FindText("ALPHA", QTextDocument::FindCaseSensitively));
}

// The leftmost and rightmost dark pixel of the darkest row of the image.
std::pair<int, int> RulerSpan(const QImage& image) {
    // An image without dark pixels returns this empty span, whose right end of -1 fails the width
    // check in the test below.
    std::pair<int, int> span{0, -1};
    int mostDark = 0;
    for (int y = 0; y < image.height(); ++y) {
        int dark = 0;
        // The left end starts past the edge so that the first dark pixel sets it; x rises, so the
        // latest dark pixel is the right end. Dark pixels at 3 and 7 in a row 10 wide give {3, 7}.
        std::pair<int, int> row{image.width(), -1};
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 192) {
                ++dark;
                row = {std::min(row.first, x), x};
            }
        }
        if (dark > mostDark) {
            mostDark = dark;
            span = row;
        }
    }
    return span;
}

TEST(ViewerWindow, RulersSpanThePageAsTheWindowGrows) {
    test::TempFolder folder;
    const fs::path page = folder / "page.htm";
    test::WriteFile(page, "<html><body><pre>first\r\n<hr size=\"4\">\r\nsecond</pre></body></html>");
    CTsqViewerView view;
    view.resize(400, 200);
    view.show();
    ASSERT_TRUE(view.Load(QString::fromStdString(page.string())));
    // A ruler still laid out for a width of 400 would end near 400 and fail the right-hand check
    // at 900.
    for (const int width : {400, 900}) {
        view.resize(width, 200);
        // Lets the resize reach the layout before the image is grabbed.
        QApplication::processEvents();
        const auto [left, right] = RulerSpan(view.viewport()->grab().toImage());
        EXPECT_LT(left, 20) << width;
        EXPECT_GT(right, view.viewport()->width() - 20) << width;
    }
}

}  // namespace
}  // namespace tamsor::viewer
