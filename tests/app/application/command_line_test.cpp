/*
 * Checks two steps of a program start: turning the words of a command line into options, and
 * handing a second start's request over to the instance already running. The parsing tests send a
 * whole line through Parse and compare the fields of the result. The instance tests keep one
 * claimed CSingleInstance on the test's thread, run a second one under the same name on another
 * thread, and read what the first one's signal delivered. Both instances share the name "test", so
 * the first has to claim it before a second start is tried.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLocalSocket>
#include <QTest>
#include <future>

#include "aboutbox/about_library.h"
#include "app/application/command_line_info.h"
#include "app/application/single_instance.h"

namespace tamsor {
namespace {

using Limit = CaptureOnlyOptions::Limit;

// Splits at every single space, so a word in a test line cannot hold a space itself, and two
// spaces in a row would pass an empty word.
CTamsorixCommandLineInfo Parse(const QString& line) {
    return CTamsorixCommandLineInfo::Parse(line.split(' '));
}

TEST(CommandLine, FileToOpenIsTheFirstWordThatNoOptionTakes) {
    // An option with a value goes on taking words until the next option, so "-filemaxsize 100
    // a.tsq" leaves no file to open. Any option ends the taking, even an unknown one or one in
    // capitals.
    const std::pair<const char*, const char*> cases[] = {
        {"a.tsq b.tsq", "a.tsq"},
        {"a.tsq -filemaxsize 100", "a.tsq"},
        {"-filemaxsize 100 a.tsq", ""},
        {"-dfilter a.dft b.dft", ""},
        {"-folder x -OFFLINE a.tsq", "a.tsq"},
        {"-folder x -unknown a.tsq", "a.tsq"},
        {"/offline /offline/a.tsq", "/offline/a.tsq"},
    };
    for (const auto& [line, file] : cases) {
        EXPECT_EQ(Parse(line).fileName.toStdString(), file) << line;
    }
}

TEST(CommandLine, LaterWordsReplaceValuesAndExtendLists) {
    // "/b" is no option and joins the load list, while "/folder" is one: it leaves the import list
    // empty and takes "/tmp".
    const auto info = Parse(
        "-dfilter a.dft b.dft -multiload a /b -minimized -MultiLoad c -multiimport /folder /tmp "
        "-filemaxframes 12x -stopminutes 5 soon");

    EXPECT_EQ(info.displayFilterFile, "b.dft");
    EXPECT_EQ(info.loadList, QStringList({"a", "/b", "c"}));
    EXPECT_EQ(info.importList, QStringList());
    EXPECT_TRUE(info.captureOnly.minimized);
    EXPECT_EQ(info.captureOnly.folder, "/tmp");
    // Digits before other characters count, so "12x" gives 12.
    EXPECT_EQ(info.captureOnly.fileLimit, (Limit{1, 12}));
    // "soon" replaces the 5 and holds no digits, which gives 0.
    EXPECT_EQ(info.captureOnly.stop, (Limit{3, 0}));
}

TEST(CommandLine, NamesTheOptionsItDoesNotKnowAndTakesTheHelpWords) {
    struct Case {
        const char* line;
        QStringList unknown;
        bool help;
        QString file = {};
    };
    // An unknown option takes no words: the 5 after "-frames" becomes the file to open. Cases
    // without a fourth value expect an empty file name.
    const Case cases[] = {
        {"-foo a.tsq -Offline", {"-foo"}, false, "a.tsq"},
        {"-folder x -frames 5 -print", {"-frames", "-print"}, false, "5"},
        {"/offline /foo.tsq", {}, false, "/foo.tsq"},
        {"-", {"-"}, false},
        {"--help", {}, true},
        {"a.tsq -H", {}, true, "a.tsq"},
        {"-?", {}, true},
        {"-helper", {"-helper"}, false},
        // Options may begin with a slash, the help words too; a path that only starts like one is a path.
        {"/help", {}, true},
        {"/?", {}, true},
        {"/HELP a.tsq", {}, true, "a.tsq"},
        {"/helper", {}, false, "/helper"},
        {"help", {}, false, "help"},
    };
    for (const Case& test : cases) {
        const auto info = Parse(test.line);
        EXPECT_EQ(info.unknownOptions, test.unknown) << test.line;
        EXPECT_EQ(info.helpRequested, test.help) << test.line;
        EXPECT_EQ(info.fileName, test.file) << test.line;
    }
    // The list of options names each of them.
    for (const char* word : {"-dfilter FILE.dft", "-multiload FILE...", "-offline",
                             "-pushbutton start|stop|exit", "-stopminutes N", "-help"}) {
        EXPECT_TRUE(CTamsorixCommandLineInfo::Usage().contains(word)) << word;
    }
}

class SingleInstance : public testing::Test {
protected:
    SingleInstance() {
        EXPECT_TRUE(first_.Claim());
        QObject::connect(&first_, &CSingleInstance::RequestReceived,
                         [this](const RemoteRequest& request) { received_.push_back(request); });
    }

    // The sender blocks, so it needs a thread of its own.
    static bool StartAgain(const QString& line) {
        // The lambda may hold line by reference, since StartAgain returns only after the thread's
        // result is in.
        auto sent = std::async(std::launch::async, [&] {
            CSingleInstance second("test");
            return !second.Claim() && second.Send(RemoteRequest::From(Parse(line)));
        });
        // The first instance lives on this thread and gets the request through its event loop, so
        // a plain wait for the result would leave the sender without an answer.
        while (sent.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
            QCoreApplication::processEvents();
        }
        return sent.get();
    }

    CSingleInstance first_{"test"};
    std::vector<RemoteRequest> received_;
};

TEST_F(SingleInstance, CarriesAbsolutePathsAndButtons) {
    EXPECT_TRUE(StartAgain("x.cap"));
    EXPECT_TRUE(StartAgain("x.cap -pushbutton STOP"));
    EXPECT_TRUE(StartAgain("-pushbutton dance"));

    ASSERT_EQ(received_.size(), 3u);
    // The sender resolves the relative name against its own current folder before the request
    // leaves.
    EXPECT_EQ(received_[0].text, QDir::current().filePath("x.cap"));
    EXPECT_EQ(received_[0].Button(), std::nullopt);
    EXPECT_EQ(received_[1].Button(), PushButton::Stop);
    // An unknown button word still travels as a button request; only reading it with Button gives
    // nothing.
    EXPECT_EQ(received_[2].kind, RemoteRequest::Kind::PushButton);
    EXPECT_EQ(received_[2].Button(), std::nullopt);
}

TEST_F(SingleInstance, RefusesOverlongRequestsOnBothSides) {
    // The slash and 4095 letters make a path of 4096 characters.
    EXPECT_FALSE(StartAgain('/' + QString(4095, 'x')));

    const auto socket = Obx_FindTheExistingInstance("test");
    ASSERT_TRUE(socket);
    // Writing to the socket directly goes around Send, so here the receiver has to refuse by
    // itself.
    socket->write(QByteArray::fromHex("0000000000100000") + QByteArray(4096, 'x'));
    // Waiting this way keeps events running, which the first instance needs in order to drop the
    // connection.
    EXPECT_TRUE(QTest::qWaitFor([&] { return socket->state() == QLocalSocket::UnconnectedState; }));
    EXPECT_TRUE(received_.empty());
}

}  // namespace
}  // namespace tamsor
