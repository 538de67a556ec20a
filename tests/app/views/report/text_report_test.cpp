/*
 * Writes text reports of stored frames as HTML files and compares the files' bytes. Entries name
 * frames by key and bring their frame-list line along, and the writer takes the contents from the
 * shared database, so a capture has to be imported first. The tests cover the parts of a report
 * and their options, stopping part-way, and the escaping that keeps payload bytes from becoming
 * markup or broken UTF-8. Others deal with the report's own file: its name, its access rights and
 * its removal when a job ends early.
 */
#include "app/views/report/text_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QtGlobal>
#include <cstdlib>
#include <regex>

#include "app/settings/store/display_prefs.h"
#include "app/views/report/display_as_text_dlg.h"
#include "app/views/report/text_report_job.h"
#include "engine/capture/frame_database.h"
#include "tests/support/packets/pcap_writer.h"
#include "tests/support/qt/help_check.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

constexpr std::uint32_t kAll = 100'000;
const test::Host kAlice{"10.0.0.1", 5060};
const test::Host kBob{"10.0.0.2", 5062};
// The start of each tag is searched for in the finished report, where it may appear in escaped
// form only.
constexpr char kHostile[] = "<INVITE> & <script>alert(1)</script> <img src=http://x/>\r\n";

// Moves on by one character after a match, so overlapping matches would count separately; the
// strings searched for here cannot overlap themselves.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Three stored frames whose payload holds markup and an ampersand.
class TextReport : public testing::Test {
protected:
    void SetUp() override {
        std::vector<test::Packet> frames;
        for (int frame = 0; frame < 3; ++frame) {
            frames.push_back(test::UdpFrame(kAlice, kBob, kHostile));
        }
        const std::filesystem::path path = folder_ / "hostile.pcap";
        test::WritePcap(path, frames);
        CFrameDatabase& database = CFrameDatabase::Instance();
        database.CreateStore(kAll, kAll, kAll);
        ASSERT_EQ(database.ImportFile({&path, 1}), FileErrorCode::None);
    }

    std::vector<TextReportEntry> Entries() const {
        std::vector<TextReportEntry> entries;
        for (FrameNumber frame = 0; frame < 3; ++frame) {
            // The line carries markup of its own, because it reaches the report by another way
            // than the payload and needs escaping as well.
            entries.push_back({{frame, kLayerItemIndex}, std::to_string(frame + 1) + ", <INVITE>", "x"});
        }
        return entries;
    }

    // Writes to the same path each time, so a second call in a test replaces the first report.
    // Write must return true even when the progress callback stops it.
    std::string Write(const CTextReportWriter& writer, const CTextReportWriter::Progress& progress = {}) {
        const std::filesystem::path path = folder_ / "report.htm";
        EXPECT_TRUE(writer.Write(path, progress));
        return test::ReadFile(path);
    }

    test::TempFolder folder_;
};

TEST_F(TextReport, WritesEachFrameAsPlainTextBetweenRulers) {
    // Hex, text and decode are on unless switched off, while the header has to be asked for.
    const std::string report = Write(CTextReportWriter(Entries(), {.header = true}));
    EXPECT_TRUE(report.starts_with("<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>"))
        << report.substr(0, 60);
    EXPECT_TRUE(report.ends_with("</pre>\r\n</body>\r\n</html>\r\n"));
    // Rulers stand between blocks: three frames give two.
    EXPECT_EQ(Count(report, "<hr size=\"4\">"), 2u);
    EXPECT_EQ(Count(report, "[1, &lt;INVITE&gt;]\r\n\r\n"), 1u) << "the frame-list line is escaped too";
    EXPECT_NE(report.find("&lt;script&gt;"), std::string::npos);
    EXPECT_NE(report.find("&amp;"), std::string::npos);
    for (const char* markup : {"<script", "<img", "<INVITE"}) {
        EXPECT_EQ(report.find(markup), std::string::npos) << markup;
    }
    EXPECT_NE(report.find("[Tamsor "), std::string::npos) << "the version line";
    // Equal counts mean that no line feed stands without a carriage return before it.
    EXPECT_EQ(Count(report, "\n"), Count(report, "\r\n")) << "every line ends in CR LF";
    // Hex, text and decode each appear once a frame: the hex rows start at address 0000.
    EXPECT_EQ(Count(report, "0000 "), 3u);
    EXPECT_EQ(Count(report, "UDP:\r\n   Source port: 5060\r\n"), 3u) << "the decode tree";
}

TEST_F(TextReport, LeavesOutWhatIsNotAskedFor) {
    std::vector<TextReportEntry> entries = Entries();
    for (TextReportEntry& entry : entries) {
        // An empty line also takes away its brackets, so the blocks below are empty.
        entry.frameListLine.clear();
    }
    const std::string bare =
        Write(CTextReportWriter(entries, {.hex = false, .text = false, .decode = false}));
    // Compares the whole file: the frame with its title, which is the report's path, and two
    // rulers between three blocks with nothing in them.
    EXPECT_EQ(
        bare,
        "<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>" + (folder_ / "report.htm").string() +
            "</title>\r\n</head>\r\n<body>\r\n<pre>\r\n<hr size=\"4\">\r\n\r\n\r\n<hr size=\"4\">\r\n\r\n"
            "</pre>\r\n</body>\r\n</html>\r\n");
    const std::string textOnly = Write(CTextReportWriter(Entries(), {.hex = false, .decode = false}));
    EXPECT_EQ(textOnly.find("[Tamsor "), std::string::npos) << "no header was asked for";
    EXPECT_EQ(textOnly.find("0000 "), std::string::npos);
    EXPECT_NE(textOnly.find("&lt;INVITE&gt; &amp;"), std::string::npos);
}

TEST_F(TextReport, ACancelledReportIsWholeWithTheBlocksWrittenSoFar) {
    // The callback lets the writer go on while done is 0 and stops it at 1. One block is written,
    // no ruler follows, and the closing tags are still added.
    const std::string report =
        Write(CTextReportWriter(Entries(), {}), [](auto, std::size_t done, auto, auto&) { return done < 1; });
    EXPECT_EQ(Count(report, "<hr size=\"4\">"), 0u);
    EXPECT_EQ(Count(report, "[1, &lt;INVITE&gt;]"), 1u);
    EXPECT_TRUE(report.ends_with("</html>\r\n"));
}

TEST_F(TextReport, AReportStoppedBeforeItReachesTheViewerLeavesNoFile) {
    const std::filesystem::path temporary = folder_ / "tmp";
    std::filesystem::create_directory(temporary);
    // An unset variable gives a null array, which is told apart from an empty value when the old
    // state is put back.
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", QByteArray::fromStdString(temporary.string()));
    std::filesystem::path path;
    {
        CTextReportJob job(Entries(), {}, nullptr, false);
        ASSERT_TRUE(job.Start());
        path = job.GetPath();
        EXPECT_EQ(path.parent_path(), temporary);
    }
    if (previous.isNull()) {
        qunsetenv("TMPDIR");
    } else {
        qputenv("TMPDIR", previous);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

// A call whose From is written in UTF-8, and voice whose bytes are no text: the report is UTF-8 throughout
// (Python's strict decoder reads it), keeps the name and writes the other bytes as escapes.
TEST(TextReportText, IsUtf8ThroughoutWithEscapesForBytesThatAreNoText) {
    const test::TempFolder folder;
    // Holds characters of two bytes and one of three, the euro sign.
    const std::string name = "Zo\xC3\xAB M\xC3\xBCller \xE2\x82\xAC";
    const std::string invite = "INVITE sip:bob@example.com SIP/2.0\r\nFrom: \"" + name +
                               "\" <sip:zoe@example.com>;tag=1\r\nTo: <sip:bob@example.com>\r\n"
                               "Call-ID: utf8@example.com\r\nCSeq: 1 INVITE\r\nContent-Length: 0\r\n\r\n";
    // A payload of every byte value: lone continuation bytes, cut sequences, controls, surrogates.
    std::string voice(12, '\x80');
    for (int byte = 0; byte < 256; ++byte) {
        voice += static_cast<char>(byte);
    }
    // Ends with a surrogate in encoded form and with a three-byte sequence that lacks its last
    // byte, so the cut falls at the very end of the payload.
    voice += "\xED\xA0\x80\xE2\x82";
    const std::filesystem::path capture = folder / "call.pcap";
    test::WritePcap(capture, {test::UdpFrame(kAlice, kBob, invite),
                              test::UdpFrame(kBob.WithPort(4000), kAlice.WithPort(4000), voice)});
    CFrameDatabase& database = CFrameDatabase::Instance();
    database.CreateStore(kAll, kAll, kAll);
    ASSERT_EQ(database.ImportFile({&capture, 1}), FileErrorCode::None);

    const std::filesystem::path path = folder / "report.htm";
    const CTextReportWriter writer(
        {{{0, kLayerItemIndex}, "1, From " + name, "1"}, {{1, kLayerItemIndex}, "2", "2"}}, {});
    ASSERT_TRUE(writer.Write(path, {}));
    const std::string report = test::ReadFile(path);
    EXPECT_NE(report.find("<meta charset=\"utf-8\">"), std::string::npos);
    // A lower bound, since the decode may show the name once more.
    EXPECT_GE(Count(report, name), 2u) << "the frame-list line and the SIP text";
    EXPECT_NE(report.find("\\x80"), std::string::npos);
    EXPECT_NE(report.find("\\x01"), std::string::npos);
    EXPECT_NE(report.find("\\xFF"), std::string::npos);
    const std::string check = "import sys; open(sys.argv[1], encoding='utf-8', errors='strict').read()";
    // A byte that is not UTF-8 raises an exception in Python, which then exits with a status other
    // than 0. The script contains single quotes only, so it can stand in double quotes for the
    // shell.
    EXPECT_EQ(std::system(("python3 -c \"" + check + "\" '" + path.string() + "'").c_str()), 0);
}

TEST(TextReportFile, IsANewFileForThisUserOnly) {
    const test::TempFolder folder;
    const auto first = CreateReportFile(folder.Path());
    // Asked for in the same folder, most likely within the same second, so the time in the name is
    // not enough to keep the two apart.
    const auto second = CreateReportFile(folder.Path());
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(std::regex_match(first->filename().string(),
                                 std::regex(R"(Tsq[0-9A-F]{4}_\d\d-\d\d-\d{4}_\d\d-\d\d-\d\d\.htm)")));
    struct stat status {};
    ASSERT_EQ(::stat(first->c_str(), &status), 0);
    // The mask leaves the permission bits and removes the file type. 0600 lets the owner read and
    // write and gives nobody else access.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // A folder that does not exist gives no file; it is not created on the way.
    EXPECT_FALSE(CreateReportFile(folder / "missing"));
    EXPECT_EQ(EscapeHtml("a<b>&c"), "a&lt;b&gt;&amp;c");
}

// Well-formed UTF-8 as RFC 3629 defines it stays; every other byte becomes an escape.
TEST(TextReportText, KeepsWellFormedUtf8AndEscapesEveryOtherByte) {
    // Bytes are escaped one at a time, so a cut sequence of two bytes gives two escapes and no
    // byte is lost. In the last case tab and line feed stay, while the other control characters,
    // 01 and 7F, are escaped.
    const struct {
        std::string_view text, written;
    } cases[] = {
        {"\xF0\x9F\x98\x80 \xE2\x82\xAC \xC3\xAB", "\xF0\x9F\x98\x80 \xE2\x82\xAC \xC3\xAB"},
        {"\xC0\xAF", "\\xC0\\xAF"},                    // overlong "/"
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},           // a surrogate
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // above U+10FFFF
        {"\xE2\x82", "\\xE2\\x82"},                    // cut at the end
        {"a\x01\tb\n\x7F", "a\\x01\tb\n\\x7F"},
    };
    for (const auto& [text, written] : cases) {
        EXPECT_EQ(EscapeHtml(text), written);
    }
}

TEST(DisplayAsTextDialog, HelpOpensItsOwnPage) {
    test::ScriptedPrompts prompts;
    CDisplayAsTextPrefs preferences;
    // Fills the preferences before the dialog is built from them.
    preferences.SetDefaults();
    CDisplayAsTextDlg dialog(preferences, {"No.", "Time"});
    test::ExpectOwnHelpPage(dialog, prompts, "Display Marked Packets As Text");
}

}  // namespace
}  // namespace tamsor
