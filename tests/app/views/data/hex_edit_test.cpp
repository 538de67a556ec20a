/*
 * Operates the hex editor with real key and mouse events and checks its bytes, caret, selection,
 * clipboard contents and colours. The fixture gives each test an editor with 20 bytes, which is
 * one full row of 16 and a short row of 4, so that rows and the end of the data are both within
 * reach. Positions are byte indexes and intervals include their last byte. Mouse tests take their
 * points from the rectangle that the editor reports for a byte, so they don't depend on the font.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <numeric>

#include "app/views/data/hex_edit_base.h"

namespace tamsor {
namespace {

class HexEditTest : public testing::Test {
protected:
    void SetUp() override {
        std::vector<std::uint8_t> bytes(20);
        std::iota(bytes.begin(), bytes.end(), std::uint8_t{0x30});
        // Byte i holds 0x30 + i except for this one, whose two digits both change when "A5" is
        // typed over it.
        bytes[0] = 0x00;
        edit_.SetShowAddress(true);
        edit_.SetShowCharacters(true);
        edit_.SetAddressDigits(4);
        edit_.SetData(bytes);
        edit_.resize(600, 200);
        edit_.show();
        edit_.setFocus();
    }

    void Type(const char* keys) { QTest::keyClicks(&edit_, keys); }
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&edit_, key, modifiers);
    }
    QPoint CentreOf(int byte) const { return edit_.GetByteRect(byte).center(); }

    CHexEditBase edit_;
};

TEST_F(HexEditTest, TypesDigitsOverTheCaretNibble) {
    QSignalSpy changes(&edit_, &CHexEditBase::DataChanged);
    // The first digit replaces the high half of byte 0 and the second the low half, after which
    // the caret moves to the high half of byte 1.
    Type("A5");
    EXPECT_EQ(edit_.GetData()[0], 0xA5);
    EXPECT_EQ(edit_.GetCaretPosition(), 1);
    EXPECT_EQ(edit_.GetCaretNibble(), CHexEditBase::Nibble::High);
    // The "x" is no hex digit and changes nothing, so "f" lands on the high half and 0x31 becomes
    // 0xF1. That makes three signals in all, one for each digit taken.
    Type("xf");
    EXPECT_EQ(edit_.GetData()[1], 0xF1);
    EXPECT_EQ(changes.count(), 3);

    edit_.SetReadOnly(true);
    Press(Qt::Key_Home);
    Type("77");
    EXPECT_EQ(edit_.GetData()[0], 0xA5);
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(HexEditTest, SelectsWithShiftAndCopiesRowsAsTheyAreShown) {
    QTest::mouseClick(edit_.viewport(), Qt::LeftButton, {}, CentreOf(14));
    EXPECT_EQ(edit_.GetCaretPosition(), 14);
    Press(Qt::Key_Right, Qt::ShiftModifier);
    // One row down from here lies past the last byte, so the selection stops at 19.
    Press(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(edit_.GetSelection(), (ByteInterval{14, 19}));
    edit_.SetSelection({14, 17}, true);
    edit_.Copy();
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    const QStringList rows = copied->text().split("\r\n");
    // Two rows, and the empty string that split leaves after the last line end.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0].startsWith("000E   "));
    EXPECT_TRUE(rows[1].startsWith("0010   40 41   "));
    const QByteArray binary = copied->data(CHexEditBase::kBinaryFormat);
    // The binary format starts with the number of bytes as 4 bytes, lowest first, here 4; the
    // bytes themselves follow.
    EXPECT_EQ(binary, QByteArray::fromHex("040000003e3f4041"));

    Press(Qt::Key_Home);
    QTest::mouseClick(edit_.viewport(), Qt::LeftButton, {}, CentreOf(4));
    // From byte 4 the selection reaches 19, not 15: End goes to the end of the data, not of the
    // row.
    Press(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(edit_.GetSelection(), (ByteInterval{4, 19}));
}

TEST_F(HexEditTest, PastesNoFurtherThanTheEnd) {
    auto* mime = new QMimeData;
    // The count in front says 10 bytes, of which only 3 fit from byte 17 on.
    mime->setData(CHexEditBase::kBinaryFormat, QByteArray::fromHex("0a000000") + QByteArray(10, '\x11'));
    // The clipboard takes ownership of the mime data.
    QApplication::clipboard()->setMimeData(mime);
    QSignalSpy changes(&edit_, &CHexEditBase::DataChanged);
    QTest::mouseClick(edit_.viewport(), Qt::LeftButton, {}, CentreOf(17));
    edit_.Paste();
    EXPECT_EQ(edit_.GetData().size(), 20u);
    EXPECT_EQ(edit_.GetData()[16], 0x40);
    EXPECT_EQ(edit_.GetData()[17], 0x11);
    EXPECT_EQ(edit_.GetData()[19], 0x11);
    // What was pasted is selected afterwards, and the whole paste counts as one change.
    EXPECT_EQ(edit_.GetSelection(), (ByteInterval{17, 19}));
    EXPECT_EQ(changes.count(), 1);

    edit_.SetReadOnly(true);
    edit_.SetSelection({0, 1}, false);
    edit_.Paste();
    EXPECT_EQ(edit_.GetData()[0], 0x00);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(HexEditTest, LimitsHighlightsToTheData) {
    edit_.SetHighlight(ByteInterval{14, 40}, false);
    EXPECT_EQ(edit_.GetHighlight(), (ByteInterval{14, 19}));
    // An interval that begins past the data keeps its beginning and shrinks to that one position,
    // instead of moving back to the last byte.
    edit_.SetHighlight(ByteInterval{50, 60}, false);
    EXPECT_EQ(edit_.GetHighlight(), (ByteInterval{50, 50}));
    // A double click inside the highlight selects all of it.
    edit_.SetHighlight(ByteInterval{3, 5}, false);
    QTest::mouseDClick(edit_.viewport(), Qt::LeftButton, {}, CentreOf(4));
    EXPECT_EQ(edit_.GetSelection(), (ByteInterval{3, 5}));
    // An interval whose end lies before its beginning is ignored rather than turned round, which
    // would give {2, 5}.
    edit_.SetSelection({5, 2}, false);
    EXPECT_EQ(edit_.GetSelection(), (ByteInterval{3, 5}));
}

TEST_F(HexEditTest, PaintsTheHighlightOverItsRowsOnly) {
    // The default colours, which hold for edit_ because the fixture sets none.
    const CHexEditBase::Colors colors;
    const auto fillAt = [this, &colors](int byte) {
        const QImage picture = edit_.viewport()->grab().toImage();
        // Between the two digits lies no glyph, only what the cell is filled with.
        const QPoint point(edit_.GetByteRect(byte).center().x(), edit_.GetByteRect(byte).top() + 1);
        return picture.pixelColor(point) == colors.highlight.background;
    };
    // Without the focus, nothing drawn for a focused editor can lie over the sampled points.
    edit_.clearFocus();
    // The interval runs across the row break: 14 and 15 end the first row, 16 and 17 begin the
    // second. Bytes 13 and 18 are the nearest ones outside.
    edit_.SetHighlight(ByteInterval{14, 17}, false);
    EXPECT_FALSE(fillAt(13));
    EXPECT_TRUE(fillAt(14));
    EXPECT_TRUE(fillAt(17));
    EXPECT_FALSE(fillAt(18));

    // An editor that was never given data fills its whole viewport with the background.
    CHexEditBase empty;
    empty.resize(300, 100);
    const QImage picture = empty.viewport()->grab().toImage();
    EXPECT_EQ(picture.pixelColor(150, 50), colors.background);
    EXPECT_EQ(picture.pixelColor(10, 10), colors.background);
}

}  // namespace
}  // namespace tamsor
