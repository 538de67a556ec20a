/*
 * Builds one small metafile with EmfWriter and checks it by reading the result back as 32-bit
 * words. Sample draws three polygons and a text, Records cuts the bytes into records by the size
 * each one states, and the tests compare words at the places the EMF format gives them. The tests
 * share no state, as each builds the sample anew.
 */
#include "libs/emf/emf_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

namespace tamsor::emf {
namespace {

using Words = std::vector<std::uint32_t>;

enum RecordType : std::uint32_t {
    kHeader = 1,
    kPolygon = 3,
    kEof = 14,
    kSelectObject = 37,
    kCreatePen = 38,
    kCreateBrush = 39,
    kDeleteObject = 40,
    kCreateFont = 82,
    kText = 84,
};

std::vector<Words> Records(const std::vector<std::uint8_t>& file) {
    Words words(file.size() / 4);
    std::memcpy(words.data(), file.data(), words.size() * 4);
    std::vector<Words> records;
    for (std::size_t at = 0; at < words.size(); at += records.back().size()) {
        const std::size_t size = words.at(at + 1);
        // Checked before the record is taken: a size of 0 would leave the loop standing still, and
        // one past the end would read outside the words.
        if (size < 8 || size % 4 != 0 || at + size / 4 > words.size()) {
            ADD_FAILURE() << "bad record size " << size;
            break;
        }
        records.emplace_back(&words[at], &words[at] + size / 4);
    }
    return records;
}

// The offset counts bytes from the start of the record and must be a multiple of four; the length
// counts 16-bit units.
std::u16string StringAt(const Words& record, std::size_t offset, std::size_t length) {
    std::u16string text(length, u'\0');
    std::memcpy(text.data(), &record.at(offset / 4), length * 2);
    return text;
}

std::vector<std::uint8_t> Sample() {
    const Point triangle[] = {{1, 2}, {30, 4}, {5, 60}};
    const std::int32_t advances[] = {7, 8, 9};
    EmfWriter writer(960, 480, u"App", u"Title");
    writer.SetFont(u"Face", 13);
    for (const Color color : {0x0000FF, 0x0000FF, 0x00FF00}) {
        writer.SetPen(Pen{color, 2});
        writer.SetBrush(color);
        writer.Polygon(triangle);
    }
    writer.Text({10, 20}, u"a\u00E9c", advances, 0);
    return std::move(writer).Finish();
}

TEST(EmfWriter, HeaderDescribesTheFile) {
    const std::vector<std::uint8_t> file = Sample();
    const std::vector<Words> records = Records(file);
    const Words& header = records.front();

    EXPECT_EQ(header[0], kHeader);
    // The bounds are inclusive, hence 959 and 479. The frame is in hundredths of a millimetre at
    // 96 pixels per inch: 960 / 96 = 10 inches = 25400.
    EXPECT_EQ(Words(&header[2], &header[10]), (Words{0, 0, 959, 479, 0, 0, 25400, 12700}));
    EXPECT_EQ(header[10], 0x464D4520U);
    EXPECT_EQ(header[12], file.size());
    EXPECT_EQ(header[13], records.size());
    EXPECT_EQ(StringAt(header, header[16], header[15]), std::u16string(u"App\0Title\0\0", 11));
    EXPECT_EQ(records.back(), (Words{kEof, 20, 0, 16, 20}));
}

TEST(EmfWriter, ShapesAndTextAreWhereTheirRecordsSay) {
    std::map<std::uint32_t, Words> last;
    for (const Words& record : Records(Sample())) {
        last[record[0]] = record;
    }
    EXPECT_EQ(last[kPolygon], (Words{kPolygon, 52, 1, 2, 30, 60, 3, 1, 2, 30, 4, 5, 60}));
    EXPECT_EQ(StringAt(last[kCreateFont], 40, 5), std::u16string(u"Face\0", 5));

    // Three characters need padding before their advances.
    const Words& text = last[kText];
    EXPECT_EQ(StringAt(text, text.at(12), text.at(11)), u"a\u00E9c");
    EXPECT_EQ(Words(text.begin() + text.at(18) / 4, text.end()), (Words{7, 8, 9}));
}

TEST(EmfWriter, ObjectsAreMadeOnChangeAndAllDeleted) {
    constexpr std::uint32_t kStockObject = 0x80000000;
    std::set<std::uint32_t> alive;
    int pens = 0;
    for (const Words& record : Records(Sample())) {
        pens += record[0] == kCreatePen;
        if (record[0] == kCreatePen || record[0] == kCreateBrush || record[0] == kCreateFont) {
            // A handle may come back only after its deletion, as insert fails on one still alive.
            EXPECT_TRUE(alive.insert(record[2]).second);
        } else if (record[0] == kSelectObject) {
            EXPECT_TRUE(record[2] >= kStockObject || alive.contains(record[2]));
        } else if (record[0] == kDeleteObject) {
            EXPECT_EQ(alive.erase(record[2]), 1U);
        }
    }
    // Three rounds set a pen, but the first two set the same one, so only two are made.
    EXPECT_EQ(pens, 2);
    EXPECT_TRUE(alive.empty());
}

}  // namespace
}  // namespace tamsor::emf
