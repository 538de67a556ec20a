/*
 * Tests CSerialFile on real files: opening and closing, words and raw bytes, records written
 * through CSerializable and CRecordArchive, and failures. Trouble is kept as state in the file
 * object, so the tests look at Failed after loading and at Close and GetErrorNumber after storing.
 * A new Open starts with a cleared error number.
 */
#include "engine/base/serial_file.h"

#include <gtest/gtest.h>

#include "engine/base/record_archive.h"
#include "engine/base/serializable.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;

struct Typed final : CSerializable {
    std::uint32_t GetTypeWord() const override { return 0x0102A0B0; }
};

class SerialFile : public testing::Test {
protected:
    test::TempFolder folder_;
    fs::path path_ = folder_ / "file";
};

TEST_F(SerialFile, OpensOnlyWhatItMayAndClosesTwiceHarmlessly) {
    CSerialFile file;
    EXPECT_EQ(file.GetVersion(), 0xFFFFFFFFu);
    EXPECT_FALSE(file.Open(folder_ / "missing" / "file", CSerialFile::Mode::Create));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.GetPath().empty());
    EXPECT_FALSE(file.Open(folder_.Path(), CSerialFile::Mode::Read)) << "a folder is no file";

    ASSERT_TRUE(file.Open(path_, CSerialFile::Mode::CreateNew));
    EXPECT_EQ(file.GetPath(), path_);
    EXPECT_TRUE(file.Close());
    EXPECT_TRUE(file.Close());
    // A name that is taken, even by a link to nowhere, is not opened for a new file.
    fs::create_symlink(folder_ / "elsewhere", folder_ / "link");
    EXPECT_FALSE(file.Open(path_, CSerialFile::Mode::CreateNew));
    EXPECT_FALSE(file.Open(folder_ / "link", CSerialFile::Mode::CreateNew));
    EXPECT_FALSE(fs::exists(folder_ / "elsewhere"));
}

TEST_F(SerialFile, TheBaseRecordIsTheTypeWordAlone) {
    CSerialFile file;
    ASSERT_TRUE(file.Open(path_, CSerialFile::Mode::Create));
    Typed record;
    EXPECT_EQ(record.Write(file), 4u);
    ASSERT_TRUE(file.Close());
    // The word 0x0102A0B0 is stored lowest byte first.
    EXPECT_EQ(test::ReadFile(path_), std::string_view("\xB0\xA0\x02\x01", 4));
    ASSERT_TRUE(file.Open(path_, CSerialFile::Mode::Read));
    // Read takes nothing from the file: the type word stays unread, so all four bytes are left.
    EXPECT_EQ(record.Read(file), 0u);
    EXPECT_EQ(file.GetBytesLeft(), 4u);
}

TEST_F(SerialFile, AShortReadFailsForGoodAndReadsNothingMore) {
    // One whole word, then only half of a second.
    test::WriteFile(path_, std::string_view("\x01\x00\x00\x00\x02\x00", 6));
    CSerialFile file;
    ASSERT_TRUE(file.Open(path_, CSerialFile::Mode::Read));
    EXPECT_EQ(file.ReadWord(), 1u);
    EXPECT_FALSE(file.Failed());
    EXPECT_EQ(file.ReadWord(), 0u);
    EXPECT_TRUE(file.Failed());
    std::uint8_t byte = 0xEE;
    // Two bytes remain from offset 4, so without the earlier failure this one-byte read would
    // succeed.
    file.Seek(4);
    EXPECT_EQ(file.ReadBytes(&byte, 1), 0u) << "failure is sticky";
}

TEST_F(SerialFile, ALengthBeyondTheFileFailsBeforeAnythingIsAllocated) {
    std::string text = "abc";
    {
        CSerialFile file;
        ASSERT_TRUE(file.Open(path_, CSerialFile::Mode::Create));
        CRecordArchive(file, CRecordArchive::Direction::Store)(text);
        ASSERT_TRUE(file.Close());
    }
    std::string record = test::ReadFile(path_);
    record[2] = 0x7F;  // a length of about two billion
    test::WriteFile(path_, record);
    CSerialFile file;
    ASSERT_TRUE(file.Open(path_, CSerialFile::Mode::Read));
    // text still holds "abc" from the store, so finding it empty afterwards shows that a failed
    // load clears it.
    CRecordArchive(file, CRecordArchive::Direction::Load)(text);
    EXPECT_TRUE(file.Failed());
    EXPECT_TRUE(text.empty());
}

TEST_F(SerialFile, AWriteThatDoesNotReachTheDiskFailsTheCloseAndSaysWhy) {
    const std::string block(100'000, 'x');
    CSerialFile file;
    ASSERT_TRUE(file.Open(path_, CSerialFile::Mode::Create));
    {
        // Close has to run while the limit is in force, since buffered bytes may reach the disk
        // only then; the five blocks make 500,000 bytes against a limit of 1000.
        const test::FileSizeLimit fullDisk(1000);
        for (int i = 0; i < 5; ++i) {
            file.WriteBytes(block.data(), block.size());
        }
        EXPECT_FALSE(file.Close());
    }
    EXPECT_EQ(file.GetErrorNumber(), EFBIG);

    // A device that is always full, and a file that is opened again afresh.
    ASSERT_TRUE(file.Open("/dev/full", CSerialFile::Mode::Create));
    file.WriteBytes(block.data(), 10);
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(file.GetErrorNumber(), ENOSPC);
    // The object can be used again after a failed close, and the old ENOSPC must not show in the
    // new file.
    ASSERT_TRUE(file.Open(path_, CSerialFile::Mode::Create));
    EXPECT_EQ(file.GetErrorNumber(), 0);
    file.WriteBytes(block.data(), 10);
    EXPECT_TRUE(file.Close());
}

}  // namespace
}  // namespace tamsor
