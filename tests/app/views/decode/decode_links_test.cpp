/*
 * Checks that the decode tree and the data views beside it stay in step: choosing a line in the
 * tree marks its bytes in the hex view and its characters in the text view, and a click in either
 * view selects a line in the tree. Each test writes or picks a capture file, loads it into the one
 * frame database with Load, and then calls Show, which gives the same frame to both widgets.
 * Further tests cover the branches kept open between frames, the decode as text for the clipboard
 * and for a file, and the nesting of Megaco commands.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <tuple>

#include "app/views/data/data_decode_view.h"
#include "app/views/data/hex_edit_base.h"
#include "app/views/data/raw_data_view.h"
#include "app/views/data/text_data_view.h"
#include "app/views/decode/decode_tree_view.h"
#include "engine/capture/frame_database.h"
#include "tests/support/packets/megaco_messages.h"
#include "tests/support/packets/pcap_writer.h"
#include "tests/support/packets/sip_messages.h"
#include "tests/support/qt/scripted_prompts.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

constexpr std::uint32_t kAll = 100'000;
constexpr std::uint16_t kRoot = kLayerItemIndex;

// The decode tree with the two data tabs, wired as the main window wires them.
class DecodeLinksTest : public testing::Test {
protected:
    void SetUp() override {
        data_.LinkTo(&tree_);
        tree_.resize(600, 800);
        data_.resize(800, 400);
        tree_.show();
        data_.show();
    }

    // Creates a new store before the import, because the database is shared by all tests in the
    // process and frame numbers must count from 0 for this file. A failed ASSERT here only leaves
    // Load, not the test that called it.
    void Load(const std::filesystem::path& path) {
        CFrameDatabase& database = CFrameDatabase::Instance();
        database.CreateStore(kAll, kAll, kAll);
        ASSERT_EQ(database.ImportFile({&path, 1}), FileErrorCode::None);
    }

    // The link passes on selections, not frames, so both widgets are given the frame. Pending
    // events are handled before the caller looks at the result.
    void Show(FrameNumber frame) {
        tree_.ShowFrame(frame, kRoot);
        data_.ShowFrame(frame, kRoot);
        QCoreApplication::processEvents();
    }

    // Returns the first item in tree order whose first column contains the text, or null if there
    // is none. With a text that occurs more than once, the topmost item wins.
    QTreeWidgetItem* FindItem(const QString& text) {
        for (QTreeWidgetItemIterator item(&tree_); *item; ++item) {
            if ((*item)->text(0).contains(text)) {
                return *item;
            }
        }
        return nullptr;
    }

    CHexEditBase& Hex() { return *data_.GetRawDataView()->GetHexEdit(); }
    QString HighlightedText() {
        const QList<QTextEdit::ExtraSelection> selections = data_.GetTextDataView()->extraSelections();
        return selections.isEmpty() ? QString() : selections.front().cursor.selectedText();
    }

    // Every line with bytes marks exactly those in the hex view; a click on its first byte selects a
    // line that holds the byte. Returns the number of lines checked.
    int CheckEveryLine() {
        QSignalSpy selected(&tree_, &CDecodeTreeView::LineSelected);
        int checked = 0;
        for (QTreeWidgetItemIterator item(&tree_); *item; ++item) {
            // Making an item current has the tree emit LineSelected with the line's offset and
            // length, and the linked hex view sets its highlight from it. An item that emits
            // nothing is passed over.
            tree_.setCurrentItem(*item);
            if (selected.isEmpty()) {
                continue;
            }
            const QList<QVariant> line = selected.takeLast();
            selected.clear();
            const int offset = static_cast<int>(line[0].toUInt());
            const int length = static_cast<int>(line[1].toUInt());
            // A line without bytes, or one that reaches past the data shown, can't be compared. It
            // isn't counted either, which is why callers demand a minimum count: otherwise a tree
            // with nothing to check would pass.
            if (length == 0 || offset + length > static_cast<int>(Hex().GetData().size())) {
                continue;
            }
            // The highlight includes its last byte: offset 42 with length 20 gives {42, 61}.
            EXPECT_EQ(Hex().GetHighlight(), (ByteInterval{offset, offset + length - 1}))
                << (*item)->text(0).toStdString();

            // Clears the selection and the highlight from the step above, so that a line found
            // after the click can only come from the click.
            tree_.clearSelection();
            selected.clear();
            Hex().SetHighlight(std::nullopt, true);
            const QRect byte = Hex().GetByteRect(offset);
            // The view has 16 bytes in a row, so offset / 16 is the row to bring to the top.
            // Scrolling moves the byte, so its rectangle is asked for again for the click; the one
            // taken before only serves the failure message.
            Hex().verticalScrollBar()->setValue(offset / 16);
            QTest::mouseClick(Hex().viewport(), Qt::LeftButton, {}, Hex().GetByteRect(offset).center());
            EXPECT_FALSE(selected.isEmpty()) << (*item)->text(0).toStdString() << " at " << byte.y();
            if (!selected.isEmpty()) {
                const QList<QVariant> found = selected.takeLast();
                // Lines nest, and several can begin at the same byte, so the line found need not
                // be the one the loop is at. It only has to hold the byte: start <= offset < start
                // + length.
                EXPECT_LE(found[0].toUInt(), static_cast<uint>(offset));
                EXPECT_GT(found[0].toUInt() + found[1].toUInt(), static_cast<uint>(offset));
            }
            selected.clear();
            ++checked;
        }
        return checked;
    }

    test::TempFolder folder_;
    // Declared before data_, which is linked to it, so that data_ is destroyed first.
    CDecodeTreeView tree_;
    CDataDecodeView data_;
};

TEST_F(DecodeLinksTest, ShowsTheMessageFromItsFirstByteAndMarksItsLines) {
    test::SipDialog dialog;
    std::string invite = dialog.Request("INVITE");
    // Goes in behind the request line. The subject contains "space", a word that can hide a line
    // of the decode unless the line is marked as literal text.
    invite.insert(invite.find("\r\n") + 2, "Subject: back to the workspace\r\n");
    const std::filesystem::path path = folder_ / "invite.pcap";
    test::WritePcap(path, {test::UdpFrame({"10.0.0.1", 5060}, {"10.0.0.2", 5060}, invite)});
    Load(path);
    Show(0);

    // 14 bytes of Ethernet, 20 of IP and 8 of UDP come before the message.
    EXPECT_EQ(tree_.GetPacketOffset(), 42u);
    EXPECT_TRUE(data_.GetTextDataView()->toPlainText().startsWith("INVITE sip:"));
    QTreeWidgetItem* subject = FindItem("workspace");
    ASSERT_NE(subject, nullptr);
    tree_.setCurrentItem(subject);
    // The line end is part of the line.
    EXPECT_EQ(HighlightedText(), QString("Subject: back to the workspace") + QChar::ParagraphSeparator);
    const std::optional<ByteInterval> bytes = Hex().GetHighlight();
    ASSERT_TRUE(bytes);
    // The highlight counts from the start of the frame, not of the message, so it indexes the hex
    // view's data directly.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&Hex().GetData()[bytes->begin]), 9), "Subject: ");

    // A click in the text selects the line of the clicked character.
    tree_.clearSelection();
    QPlainTextEdit& text = *data_.GetTextDataView();
    // The text tab has to be the current one for its cursor rectangle and the click to apply to a
    // visible widget.
    data_.setCurrentWidget(&text);
    QTextCursor cursor(text.document());
    cursor.setPosition(static_cast<int>(text.toPlainText().indexOf("workspace")));
    const QPoint point = text.cursorRect(cursor).center();
    QTest::mouseClick(text.viewport(), Qt::LeftButton, {}, point);
    ASSERT_FALSE(tree_.selectedItems().isEmpty());
    EXPECT_EQ(tree_.selectedItems().front(), subject);

    // Back to the first tab, because CheckEveryLine clicks in the hex view.
    data_.setCurrentIndex(0);
    EXPECT_GT(CheckEveryLine(), 10);
}

TEST_F(DecodeLinksTest, OpensTheBranchesThatTheUserOpened) {
    const test::SipDialog dialog;
    const std::filesystem::path path = folder_ / "two.pcap";
    test::WritePcap(path,
                    {test::UdpFrame({"10.0.0.1", 5060}, {"10.0.0.2", 5060}, dialog.Request("INVITE")),
                     test::UdpFrame({"10.0.0.2", 5060}, {"10.0.0.1", 5060}, dialog.Response("200 OK"))});
    Load(path);
    Show(0);
    QTreeWidgetItem* headers = FindItem("Headers");
    ASSERT_NE(headers, nullptr);
    // Makes sure of the parent here, as it is used without a check further down.
    ASSERT_NE(headers->parent(), nullptr);
    EXPECT_FALSE(headers->isExpanded());
    headers->setExpanded(true);

    // The next frame opens the same branch, and its parents with it.
    Show(1);
    // Looked up again, since the item found before belongs to the frame shown then.
    headers = FindItem("Headers");
    ASSERT_NE(headers, nullptr);
    EXPECT_TRUE(headers->isExpanded());
    EXPECT_TRUE(headers->parent()->isExpanded());
    // Collapsing everything also drops the memory of opened branches: frame 0, where the branch
    // was opened by hand, now shows it closed.
    tree_.CollapseAll();
    Show(0);
    EXPECT_FALSE(FindItem("Headers")->isExpanded());
}

TEST_F(DecodeLinksTest, CopiesAndSavesTheDecodeAsIndentedText) {
    const std::filesystem::path path = folder_ / "invite.pcap";
    test::WritePcap(
        path, {test::UdpFrame({"10.0.0.1", 5060}, {"10.0.0.2", 5060}, test::SipDialog().Request("BYE"))});
    Load(path);
    Show(0);
    const QString text = tree_.GetDecodeText(true);
    // Each level is indented by three blanks, and the lines end in CR LF.
    EXPECT_TRUE(text.startsWith("Ethernet:\r\n   ")) << text.left(40).toStdString();
    EXPECT_TRUE(text.contains("\r\nSIP:\r\n   ")) << text.toStdString();

    // The actions are found by their object names; under another name findChild would return null.
    tree_.findChild<QAction*>("copy")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), text);

    test::ScriptedPrompts prompts;
    const std::filesystem::path saved = folder_ / "decode.txt";
    // The answer has to be ready before the action is triggered, because the file name is asked
    // for while trigger runs.
    prompts.WillChooseFile(QString::fromStdString(saved.string()));
    tree_.findChild<QAction*>("saveDecode")->trigger();
    EXPECT_EQ(QString::fromStdString(test::ReadFile(saved)), text);
}

TEST_F(DecodeLinksTest, LinksTheLinesAndBytesOfRealFrames) {
    SKIP_WITHOUT_CAPTURES();
    Load(test::RealCapture("sip/aaa.pcap"));
    const CLayerStore& store = CFrameDatabase::Instance().GetStore();
    std::set<std::string> kinds;
    // Runs until one frame of each of the three kinds has been checked, or until the store returns
    // an empty handle past its last frame.
    for (FrameNumber frame = 0; kinds.size() < 3; ++frame) {
        const LayerHandle layer = store.GetFrame(frame);
        if (!layer) {
            break;
        }
        const std::string summary(layer->GetName());
        for (const char* kind : {"RTCP", "RTP", "SIP"}) {
            if (summary.find(kind) != std::string::npos) {
                // True only for the first frame of a kind, so the slow check of every line runs at
                // most three times. The break below ends the search at the first name that
                // matches, so a frame counts for one kind only.
                if (kinds.insert(kind).second) {
                    SCOPED_TRACE(summary);
                    Show(frame);
                    EXPECT_GT(CheckEveryLine(), 5);
                }
                break;
            }
        }
    }
    // Fails if the frames ran out before all three kinds were seen.
    EXPECT_EQ(kinds, (std::set<std::string>{"RTCP", "RTP", "SIP"}));
}

// H.248.1 gives a transaction's commands to the context of their action, in a reply as in a request: the
// tree shows each command inside its context, whether it has descriptors or not, in text and in binary.
TEST_F(DecodeLinksTest, CommandsOfRequestsAndRepliesSitInTheirContext) {
    // Megaco uses port 2944 for its text form and 2945 for the binary one, so the two pairs of
    // hosts differ in the port.
    const test::Host controller{"10.0.0.1", 2944};
    const test::Host gateway{"10.0.0.2", 2944};
    const test::Host binaryController{"10.0.0.1", 2945};
    const test::Host binaryGateway{"10.0.0.2", 2945};
    // One action on context 7 with two commands. The binary request and reply are both built from
    // it, hence the count of 2 for each.
    const std::vector<test::BinaryMegacoAction> actions = {{7, {{0, {0x01}}, {3, {0x02}}}}};
    const std::filesystem::path path = folder_ / "megaco.pcap";
    // Frames 0 and 1 are text, a request in long keywords and a reply in short ones; 2 and 3 are
    // binary. The text reply has three commands, of which only the one on rtp/2 has a descriptor.
    test::WritePcap(path,
                    {test::UdpFrame(controller, gateway,
                                    "MEGACO/1 [10.0.0.1]:2944\r\nTransaction = 10 {\r\n"
                                    "  Context = 7 { Add = tdm/1, Subtract = rtp/2 { Audit { } } }\r\n}\r\n"),
                     test::UdpFrame(gateway, controller,
                                    "!/1 [10.0.0.2]:2944\nP=10{C=7{A=tdm/1,S=rtp/2{SA{nt/os=45,nt/dur=40}},"
                                    "S=rtp/3,ER=501{\"Not implemented\"}}}\n"),
                     test::UdpFrame(binaryController, binaryGateway, test::BinaryMegacoRequest(11, actions)),
                     test::UdpFrame(binaryGateway, binaryController, test::BinaryMegacoReply(11, actions))});
    Load(path);
    const QStringList commands = {"Add", "Subtract"};
    for (const auto& [frame, context, count] :
         {std::tuple{0, "Context: 7", 2}, std::tuple{1, "Context: 7", 3}, std::tuple{2, "Action request", 2},
          std::tuple{3, "Action reply", 2}}) {
        SCOPED_TRACE(frame);
        Show(static_cast<FrameNumber>(frame));
        int found = 0;
        for (QTreeWidgetItemIterator item(&tree_); *item; ++item) {
            const QString label = (*item)->text(0);
            // Takes the label up to its first colon or blank and compares that whole word, so
            // "Add: x" counts as a command and "Address: x" doesn't.
            if (!commands.contains(label.section(QRegularExpression("[: ]"), 0, 0))) {
                continue;
            }
            ++found;
            QTreeWidgetItem* parent = (*item)->parent();
            ASSERT_NE(parent, nullptr) << label.toStdString();
            EXPECT_TRUE(parent->text(0).startsWith(context))
                << label.toStdString() << " in " << parent->text(0).toStdString();
        }
        // Without the count, a tree that shows no commands would pass the loop above.
        EXPECT_EQ(found, count);
    }
}

}  // namespace
}  // namespace tamsor
