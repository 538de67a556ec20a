/*
 * Writes capture frames to a file, reads them back and compares what returns with what went in.
 * The fixture's two helpers share one path: one creates the file and gives its bytes, the other
 * puts given bytes there and loads a frame from them, so a test can cut or patch a record between
 * the two steps. The remaining tests build frames straight from TDM subtypes, live capture stamps
 * and board records. Sizes and offsets stand as plain numbers, so a change of the record layout
 * shows here.
 */
#include "engine/layers/frame.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/serial_file.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

// A capture file's content version decides whether records carry the source id.
class VersionedFile final : public CSerialFile {
public:
    explicit VersionedFile(std::uint32_t version) : version_(version) {}
    std::uint32_t GetVersion() const override { return version_; }

private:
    std::uint32_t version_;
};

const std::uint8_t kBytes[] = {'S', 'I', 'P', '/', '2'};
const FrameTime kTime{1'700'000'000, 999'999};

class FrameRecord : public testing::Test {
protected:
    // The bytes of the record that the frame writes.
    std::string Written(const CFrame& frame, std::uint32_t version = CSerialFile::kNewestVersion) {
        VersionedFile file(version);
        EXPECT_TRUE(file.Open(path_, CSerialFile::Mode::Create));
        writtenCount_ = frame.Write(file);
        EXPECT_TRUE(file.Close());
        return test::ReadFile(path_);
    }

    // Takes bytes rather than a frame, so a test can hand in a record that no frame would write.
    // The pointer is null if the record is damaged.
    std::unique_ptr<CFrame> ReadBack(std::string_view record,
                                     std::uint32_t version = CSerialFile::kNewestVersion) {
        test::WriteFile(path_, record);
        VersionedFile file(version);
        EXPECT_TRUE(file.Open(path_, CSerialFile::Mode::Read));
        return CFrame::Load(file);
    }

    test::TempFolder folder_;
    // Built from folder_, so it must stay declared after it: members are initialised in the order
    // of their declaration.
    std::filesystem::path path_ = folder_ / "records";
    std::uint32_t writtenCount_ = 0;
};

TEST_F(FrameRecord, EveryKindReturnsAsItselfWithItsTail) {
    CTdmFrame tdm(kBytes, kTime, 0x00020003, static_cast<TdmLinkSubtype>(0x105));
    CPayloadFrame payload(kBytes, "FIFTEEN_LETTERS_CUT", kTime);
    CEthFrame ethernet(kBytes, kTime);
    CFrame empty;
    struct Case {
        CFrame* frame;
        std::size_t tailSize;
        std::string_view linkType;
    } cases[] = {
        {&empty, 0, "RAW"},
        {&ethernet, 0, "ETH"},
        {&tdm, 8, "QSIG"},
        {&payload, 16, "FIFTEEN_LETTERS"},
    };
    for (const Case& c : cases) {
        c.frame->SetSourceId(42);
        const std::string record = Written(*c.frame);
        const std::size_t length = c.frame->GetDataLength();
        // A header of 16 bytes, the data, 4 bytes of source id and the tail of the kind. The TDM
        // frame gives 16 + 5 + 4 + 8 = 33, the empty one 16 + 0 + 4 + 0 = 20.
        EXPECT_EQ(record.size(), 16 + length + 4 + c.tailSize) << c.linkType;
        EXPECT_EQ(writtenCount_, record.size());

        const std::unique_ptr<CFrame> read = ReadBack(record);
        ASSERT_TRUE(read) << c.linkType;
        EXPECT_EQ(read->GetKind(), c.frame->GetKind());
        EXPECT_EQ(read->GetLinkTypeName(), c.linkType);
        EXPECT_EQ(read->GetTime(), length ? kTime : FrameTime{});
        EXPECT_EQ(read->GetSourceId(), 42u);
        EXPECT_TRUE(std::ranges::equal(read->GetData(), c.frame->GetData()));
        EXPECT_EQ(read->GetData().data() == nullptr, length == 0);
        // Text protocols may read the bytes as a terminated text.
        if (length) {
            EXPECT_EQ(read->GetData().data()[length], 0);
        }
    }
    EXPECT_EQ(static_cast<const CTdmFrame&>(*ReadBack(Written(tdm))).GetChannelWord(), 0x00020003u);
}

TEST_F(FrameRecord, OlderFilesCarryNoSourceId) {
    CEthFrame frame(kBytes, kTime);
    frame.SetSourceId(7);
    const std::string record = Written(frame, 1);
    // Version 1 leaves out the 4 bytes of the source id, so the record has 16 + 5 = 21 bytes and
    // the 7 set above reads back as 0.
    EXPECT_EQ(record.size(), 16 + sizeof kBytes);
    const std::unique_ptr<CFrame> read = ReadBack(record, 1);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetSourceId(), 0u);
}

TEST_F(FrameRecord, ADamagedRecordGivesNoFrame) {
    const std::string whole = Written(CTdmFrame(kBytes, kTime, 1, TdmLinkSubtype::Mtp2));
    std::string tooLong = whole;
    // The data length sits at offset 4, low byte first, so this claims 100 bytes where 17 follow
    // the header.
    tooLong[4] = 100;  // more data than the file holds
    std::string huge = whole;
    huge.replace(4, 4, "\xFF\xFF\xFF\x7F");
    std::string unknownKind = whole;
    unknownKind[0] = 4;
    // Of the 33 bytes, the first two cuts end inside the header, the third two bytes into the data
    // and the fourth one byte before the end of the tail.
    for (const std::string& record : {whole.substr(0, 2), whole.substr(0, 12), whole.substr(0, 18),
                                      whole.substr(0, whole.size() - 1), tooLong, huge, unknownKind}) {
        EXPECT_FALSE(ReadBack(record)) << record.size() << " bytes";
    }
    EXPECT_TRUE(ReadBack(whole));

    std::string foreignSubtype = whole;
    // The subtype is the last four bytes, here 0x105. The explicit length keeps the zero bytes, at
    // which the literal would otherwise end.
    foreignSubtype.replace(whole.size() - 4, 4, std::string_view("\x05\x01\0\0", 4));
    EXPECT_EQ(ReadBack(foreignSubtype)->GetLinkTypeName(), "QSIG");
}

TEST(Frame, LinkTypesOfTdmSubtypes) {
    // The names follow the low byte, so 0x101 answers as 1 does; 9, which has no name of its own,
    // answers as 0.
    const std::pair<std::uint32_t, std::string_view> cases[] = {
        {0, "Q.921"},       {1, "MTP2"}, {2, "Q.703"}, {3, "Q.703_JNTT"},
        {4, "Q.703_CHINA"}, {5, "QSIG"}, {9, "Q.921"}, {0x101, "MTP2"},
    };
    for (const auto& [subtype, name] : cases) {
        EXPECT_EQ(CTdmFrame({}, {}, 0, static_cast<TdmLinkSubtype>(subtype)).GetLinkTypeName(), name)
            << subtype;
    }
}

TEST(Frame, LiveRecordsAreTimedByTheInstalledConverter) {
    const CaptureStamp stamp{1'700'000'000, 123'456};
    EXPECT_EQ(CEthFrame::FromCaptureRecord(kBytes, stamp)->GetTime(), (FrameTime{1'700'000'000, 123'456}));
    // An adapter that stamps in nanoseconds since its start, say.
    SetCaptureStampConverter([](const CaptureStamp& given) {
        return FrameTime::FromMicroseconds(given.seconds * 1'000'000 + given.microseconds / 1000);
    });
    EXPECT_EQ(CEthFrame::FromCaptureRecord(kBytes, stamp)->GetTime(), (FrameTime{1'700'000'000, 123}));
    // The converter outlives the test, so it is taken out again; frames made later would otherwise
    // get 123 microseconds where 123'456 are meant.
    SetCaptureStampConverter(nullptr);
    EXPECT_EQ(CEthFrame::FromCaptureRecord(kBytes, stamp)->GetTime(), (FrameTime{1'700'000'000, 123'456}));
}

TEST(Frame, BoardRecordsGiveTheirDataChannelAndTime) {
    std::vector<std::uint8_t> record(544, 0xAA);
    // Writes a number low byte first. Bytes that no call touches keep 0xAA, so a field read too
    // wide gives a wrong value.
    const auto put = [&](std::size_t offset, std::uint64_t value, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            record[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    };
    put(520, 3, 2);
    put(528, 5'000'000'000ull, 8);  // five seconds after the clock's zero
    put(536, 2, 2);
    put(540, 7, 2);
    const std::unique_ptr<CTdmFrame> frame = CTdmFrame::FromBoardRecord(record, TdmLinkSubtype::Mtp2);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetDataLength(), 3u);
    // The number at 536 becomes the high half and the one at 540 the low half: 2 << 16 | 7.
    EXPECT_EQ(frame->GetChannelWord(), 0x00020007u);
    EXPECT_EQ(frame->GetLinkTypeName(), "MTP2");
    EXPECT_EQ(frame->GetTime().ToMicroseconds() - CTdmFrame::TimeFromCounter(0).ToMicroseconds(), 5'000'000);

    // A stated length beyond the data area is cut to 520. A record of 541 bytes ends in the middle
    // of the field at 540 and gives no frame.
    put(520, 0xFFFF, 2);
    EXPECT_EQ(CTdmFrame::FromBoardRecord(record, TdmLinkSubtype::Q921)->GetDataLength(), 520u);
    EXPECT_FALSE(CTdmFrame::FromBoardRecord(std::span(record).first(541), TdmLinkSubtype::Q921));
}

}  // namespace
}  // namespace tamsor
