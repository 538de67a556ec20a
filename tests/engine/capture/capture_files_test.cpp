/*
 * Drives CFrameDatabase through its loads, imports, merges, saves and exports, and checks the
 * frames stored, the bytes written and the messages shown to the user. Most tests write a small
 * capture into a temporary folder, hand it to the database and read the outcome back as a string
 * of one-letter labels, one for each frame in store order. The recording host gathers the messages
 * and, through its onPump hook, lets a test interrupt long work. Taking the messages also empties
 * the list, so each check covers what was reported since the one before.
 */
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/traffic_statistics.h"
#include "engine/capture/frame_database.h"
#include "engine/layers/decoding/decode_engine.h"
#include "tests/support/engine/recording_host.h"
#include "tests/support/packets/pcap_writer.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Code = FileErrorCode;

// Sixty bytes of a protocol that nobody decodes, each holding the label.
std::vector<std::uint8_t> Bytes(char label) {
    // The label also fills the two bytes of the Ethernet type, 0x6161 for 'a', and the last byte,
    // where Stored reads it back.
    return std::vector<std::uint8_t>(60, static_cast<std::uint8_t>(label));
}

// Each test gets its own folder, host and database. Members are destroyed in reverse order, so the
// database goes before the host and the folder.
class CaptureFiles : public testing::Test {
protected:
    // One frame for each label, at the second given by the digit in the same place.
    fs::path Native(std::string_view labels, std::string_view seconds) {
        // Eight labels at most go into the name, since the tests with 40,000 frames would exceed
        // the length a file name may have. Two files whose first eight labels agree would
        // overwrite each other.
        fs::path path = folder / (std::string(labels.substr(0, 8)) + ".tsq");
        CNativeCaptureFile file;
        file.OpenForWriting(path);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            // The digit gives the seconds and the microseconds are 7 throughout, so seconds needs
            // a digit for every label.
            file.WriteFrame(CEthFrame(Bytes(labels[i]), {static_cast<std::uint32_t>(seconds[i] - '0'), 7}));
        }
        return path;
    }

    std::string Stored() const {
        std::string labels;
        for (std::uint32_t i = 0; i < database.GetStore().GetCount(); ++i) {
            labels += static_cast<char>(database.GetStore().GetAt(i)->GetData().back());
        }
        return labels;
    }

    // Returns the code alone; messages wait in host until a test takes them.
    Code Load(const std::vector<fs::path>& paths, LoadMode mode = LoadMode::Append) {
        return database.LoadFiles(paths, mode);
    }
    Code Import(const fs::path& path) { return database.ImportFile({&path, 1}); }

    test::TempFolder folder;
    test::RecordingHost host;
    CFrameDatabase database;
};

TEST_F(CaptureFiles, TheNativeFormatIsExactToTheByte) {
    const fs::path path = folder / "out.tsq";
    ASSERT_EQ(database.SaveFile(path), Code::None);
    // An empty store saves as two little-endian words: the version, 2, and the number of sources,
    // 0. The s suffix keeps the zero bytes, which would otherwise end the literal.
    EXPECT_EQ(test::ReadFile(path), "\2\0\0\0\0\0\0\0"s);

    // Type 1 for Ethernet, the length 0x3C = 60, second 5 and microsecond 7, then the data.
    const std::string record = "\1\0\0\0\x3C\0\0\0\5\0\0\0\7\0\0\0"s + std::string(60, 'a');
    const std::string tdm = "\2\0\0\0\1\0\0\0\5\0\0\0\7\0\0\0t"s + "\x09\0\0\0\1\0\3\0\5\0\0\0"s;
    // One source with the number 9 and a name of 4 bytes, eth0. In version 2 each frame's data is
    // followed by the number of its source, here 9 again.
    const std::string file = "\2\0\0\0\1\0\0\0\x09\0\0\0\4\0\0\0eth0"s + record + "\x09\0\0\0"s + tdm;
    test::WriteFile(folder / "in.tsq", file);
    ASSERT_EQ(Load({folder / "in.tsq"}), Code::None);
    EXPECT_EQ(LookupSourceName(database.GetStore().GetAt(0)->GetFrame().GetSourceId()), "eth0");
    database.SaveFile(path);
    EXPECT_THAT(test::ReadFile(path), HasSubstr(record + "\x09\0\0\0"s));

    // Load appends by default, so without this the frames of the first file would still be
    // counted.
    database.Clear();
    // Version 1 has neither a source table nor a source number behind the data: records follow the
    // version directly, and the file's own path serves as the source name.
    test::WriteFile(folder / "v1.tsq", "\1\0\0\0"s + record + record);
    ASSERT_EQ(Load({folder / "v1.tsq"}), Code::None);
    EXPECT_EQ(Stored(), "aa");
    EXPECT_EQ(LookupSourceName(database.GetStore().GetAt(0)->GetFrame().GetSourceId()), folder / "v1.tsq");
    EXPECT_THAT(host.Take(), IsEmpty());
}

TEST_F(CaptureFiles, EachRefusalIsReportedOnceAndLoadsNothing) {
    const struct {
        std::string contents;
        const char* message;
    } headers[] = {
        {"\3\0\0\0"s, "with a newer version of Tamsor then the one you"},
        {"\0\0\0\0"s, "bad.tsq\n\nIf you have any questions"},
        {"\2\0\0\0\1\0"s, "Error - Bad File Header"},
        {"\2\0\0\0\1\0\0\0\1\0\0\0\xFF\xFF\xFF\xFF"s, "Error - Bad File Header"},
    };
    // In turn: a version above 2, a version below 1, a source count cut after two of its four
    // bytes, and a source name said to be 0xFFFFFFFF bytes long.
    for (const auto& header : headers) {
        test::WriteFile(folder / "bad.tsq", header.contents);
        // The good file comes first on purpose: one bad header refuses the whole list, and the
        // check at the end of the test shows that not even the frame of the good file was stored.
        EXPECT_EQ(Load({Native("a", "1"), folder / "bad.tsq"}), Code::BadHeader);
        EXPECT_THAT(host.Take(), ElementsAre(HasSubstr(header.message)));
    }
    EXPECT_EQ(Load({folder / "missing"}), Code::NotFound);
    EXPECT_EQ(Load({folder.Path()}), Code::UnableToOpen);
    // bad.tsq still holds the last header of the loop, which the import does not recognise as a
    // capture either.
    EXPECT_EQ(Import(folder / "bad.tsq"), Code::UnableToOpen);
    EXPECT_THAT(
        host.Take(),
        ElementsAre(
            "Error - File Not Found\n\n" + (folder / "missing").string() + "\n\nNo such file or directory",
            "Error - Unable To Open File\n\n" + folder.Path().string() + "\n\nIs a directory",
            testing::StartsWith("Unknown File Type.\n\n" + (folder / "bad.tsq").string() + "\n")));
    EXPECT_EQ(Stored(), "");
}

// The message keeps its words and adds the file and the system's reason, a paragraph each, whichever
// reader was to open it.
TEST_F(CaptureFiles, AFileThatCannotBeReadIsNamedWithTheReason) {
    test::WriteFile(folder / "locked.pcap", test::ReadFile(Native("a", "1")));
    fs::permissions(folder / "locked.pcap", fs::perms::none);
    // A plain open for reading waits on a FIFO until someone writes to it, so a reader that did
    // not look at the kind of file first would hang here.
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    // A file in a folder that this user may not search may well be there: it cannot be opened, and is
    // not said to be missing.
    fs::create_directory(folder / "unsearchable");
    test::WriteFile(folder / "unsearchable" / "in.pcap", test::ReadFile(Native("a", "1")));
    // Without the execute bit, a folder can be listed but nothing in it can be reached.
    fs::permissions(folder / "unsearchable", fs::perms::owner_read | fs::perms::owner_write);
    const struct {
        const char* name;
        const char* reason;
        bool bindsRoot;
    } files[] = {
        {"fifo", "not a regular file", true},
        {"locked.pcap", "Permission denied", false},
        {"unsearchable/in.pcap", "Permission denied", false},
    };
    for (const auto& file : files) {
        // Root passes over permission bits, so those two cases prove nothing there; the FIFO is
        // refused for any user.
        if (!file.bindsRoot && ::geteuid() == 0) {
            continue;
        }
        const std::string message =
            "Error - Unable To Open File\n\n" + (folder / file.name).string() + "\n\n" + file.reason;
        EXPECT_EQ(Load({folder / file.name}), Code::UnableToOpen);
        EXPECT_EQ(Import(folder / file.name), Code::UnableToOpen);
        // Two equal messages, one from the native reader and one from the import.
        EXPECT_THAT(host.Take(), ElementsAre(message, message)) << file.name;
    }
    // Given back so that the temporary folder can be cleared away.
    fs::permissions(folder / "unsearchable", fs::perms::owner_all);
    EXPECT_EQ(Stored(), "");
}

// libpcap wants an interface before it opens a pcapng file; one of sections alone is a capture of no
// packets (tshark reads such a file as one of 0 packets).
TEST_F(CaptureFiles, APcapngFileOfSectionsAloneIsACaptureOfNoFrames) {
    // A section header of 0x1C = 28 bytes: type, length, byte-order mark, version 1.0, a section
    // length of all ones for unknown, and the length again.
    const std::string littleEndian =
        "\x0A\x0D\x0D\x0A\x1C\0\0\0\x4D\x3C\x2B\x1A\1\0\0\0"s + std::string(8, '\xFF') + "\x1C\0\0\0"s;
    const std::string bigEndian =
        "\x0A\x0D\x0D\x0A\0\0\0\x1C\x1A\x2B\x3C\x4D\0\1\0\0"s + std::string(8, '\xFF') + "\0\0\0\x1C"s;
    // A name resolution block holding only its end-of-records option.
    const std::string names = "\4\0\0\0\x10\0\0\0\0\0\0\0\x10\0\0\0"s;
    // The third file changes byte order halfway, which the format allows because each section
    // carries its own mark.
    for (const std::string& contents : {littleEndian, bigEndian, littleEndian + names + bigEndian}) {
        test::WriteFile(folder / "sections.pcapng", contents);
        EXPECT_EQ(Import(folder / "sections.pcapng"), Code::None);
        // Waits for the work to finish, so that a frame arriving late would still be counted.
        ASSERT_TRUE(database.IsIdle(std::chrono::seconds(60)));
        EXPECT_EQ(database.GetStore().GetCount(), 0U);
        EXPECT_THAT(host.Take(), IsEmpty());
    }
}

// Whatever is wrong with its header, a file that is no capture keeps the old message, and adds its name and
// what libpcap found on lines of their own.
TEST_F(CaptureFiles, AFileOfNoKnownTypeIsNamedWithLibpcapsReason) {
    // A whole little-endian pcap header of 24 bytes: version 2.4, at most 0xFFFF bytes a packet,
    // link type 1 for Ethernet. The case below keeps 10 of them.
    const std::string pcapHeader = "\xD4\xC3\xB2\xA1\2\0\4\0\0\0\0\0\0\0\0\0\xFF\xFF\0\0\1\0\0\0"s;
    const std::string sectionStart = "\x0A\x0D\x0D\x0A\x1C\0\0\0"s;
    const struct {
        const char* name;
        std::string contents;
    } files[] = {
        {"empty", ""},
        {"cut pcap header", pcapHeader.substr(0, 10)},
        {"cut pcapng header", sectionStart.substr(0, 6)},
        // The byte-order mark of the section header is neither order.
        {"broken first block", sectionStart + "\x01\x02\x03\x04\1\0\0\0"s + std::string(12, '\xFF')},
        // A whole section header, then a simple packet block with no interface to belong to.
        {"packet before any interface", sectionStart + "\x4D\x3C\x2B\x1A\1\0\0\0"s + std::string(8, '\xFF') +
                                            "\x1C\0\0\0\3\0\0\0\x14\0\0\0\4\0\0\0abcd\x14\0\0\0"s},
        {"section header cut short", sectionStart + "\x4D\x3C\x2B\x1A\1\0\0\0"s + std::string(8, '\xFF')},
        {"random bytes", "\x93\x11\xE0\x5A\x27\xC4\x8B\x00\x3D\x61\xF2\x0E\xA8\x57\x19\xBC"s},
    };
    for (const auto& file : files) {
        const fs::path path = folder / file.name;
        test::WriteFile(path, file.contents);
        EXPECT_EQ(Import(path), Code::UnableToOpen) << file.name;
        const std::vector<std::string> messages = host.Take();
        ASSERT_EQ(messages.size(), 1U) << file.name;
        const std::string prefix = "Unknown File Type.\n\n" + path.string() + "\n";
        EXPECT_THAT(messages[0], testing::StartsWith(prefix)) << file.name;
        // The failed check above does not stop the test, and substr throws when it starts past the
        // end, so the start is held to the message's length.
        const std::string reason = messages[0].substr(std::min(prefix.size(), messages[0].size()));
        EXPECT_FALSE(reason.empty()) << file.name;
        // The words are libpcap's own and may vary, so only their presence on a single line is
        // checked.
        EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
    }
}

TEST_F(CaptureFiles, AFileCutAtAnyByteKeepsTheFramesBeforeTheCut) {
    Load({Native("ab", "12")});
    database.ExportFile(folder / "whole.cap", 0);
    database.SaveFile(folder / "whole.tsq");
    // A frame of 60 bytes takes 16 + 60 = 76 in pcap, and 16 + 60 + 4 = 80 in the native format
    // with its source number.
    for (const auto& [name, recordSize] : {std::pair("whole.cap", 76u), std::pair("whole.tsq", 80u)}) {
        const std::string whole = test::ReadFile(folder / name);
        // What the two records leave over is the header, whatever its length.
        const std::size_t headerSize = whole.size() - 2 * recordSize;
        for (std::size_t size = 0; size <= whole.size(); ++size) {
            database.Clear();
            test::WriteFile(folder / "cut", whole.substr(0, size));
            // The record size also tells the formats apart: 76 goes through the import, 80 through
            // the native reader.
            const Code code = recordSize == 76 ? Import(folder / "cut") : Load({folder / "cut"});
            const bool hasHeader = size >= headerSize;
            EXPECT_EQ(code == Code::None, hasHeader) << name << size;
            // Cut at 175 of 176 bytes, the pcap file keeps (175 - 24) / 76 = 1 frame, "a".
            // hasHeader comes first because the subtraction is unsigned and would wrap below the
            // header size.
            EXPECT_EQ(Stored(), "ab"s.substr(0, hasHeader ? (size - headerSize) / recordSize : 0))
                << name << size;
            // No message is due when the cut falls exactly between records, since such a file
            // looks like a shorter whole one.
            EXPECT_EQ(host.Take().empty(), hasHeader && (size - headerSize) % recordSize == 0)
                << name << size;
        }
    }
    // The last round loaded the native file uncut, so both frames are there, with the microseconds
    // kept.
    EXPECT_EQ(database.GetStore().GetAt(1)->GetTime(), (FrameTime{2, 7}));
}

TEST_F(CaptureFiles, FilesInterleaveByTimeAndStoredFramesWinTies) {
    database.CreateStore(100, 2, 2);
    // The times are a1 b3 c5 and x2 y3 z6. At second 3, b goes before y because its file is listed
    // first.
    Load({Native("abc", "135"), Native("xyz", "236")});
    EXPECT_EQ(Stored(), "axbycz");
    Load({Native("MNO", "039")}, LoadMode::Merge);
    // M0 leads and O9 ends; N3 meets b and y at the same second and goes behind both.
    EXPECT_EQ(Stored(), "MaxbyNczO");
    // Nine frames counted once each: the merge does not count the six stored ones again.
    EXPECT_EQ(database.GetStatistics().Get(TrafficCounter::EthernetPackets), 9u);
}

TEST_F(CaptureFiles, StoppingAMergeOrARedecodeLosesNoStoredFrame) {
    const std::string stored(40000, 's');
    const std::string loaded(40000, 'n');
    Load({Native(stored, std::string(stored.size(), '5'))});
    // Set after the first load, so that the load itself runs to its end.
    host.onPump = [this] {
        database.StopCapture();
        return false;
    };
    database.Reprocess();
    // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of 40,000 letters.
    EXPECT_TRUE(Stored() == stored);
    Load({Native(loaded, std::string(loaded.size(), '1'))}, LoadMode::Merge);
    // The new frames are older and so go in front. How many get in before the stop is left open,
    // but the stored ones must follow complete and in order.
    EXPECT_TRUE(Stored().ends_with(stored));
}

TEST_F(CaptureFiles, AFailedOrCancelledSaveLeavesTheEarlierFileWhole) {
    Load({Native("abc", "123")});
    // The folder out does not exist yet, hence the first reason; the second save aims at a folder
    // itself.
    const fs::path path = folder / "out" / "earlier";
    EXPECT_EQ(database.SaveFile(path), Code::UnableToCreate);
    EXPECT_EQ(database.SaveFile(folder.Path()), Code::UnableToCreate);
    EXPECT_THAT(
        host.Take(),
        ElementsAre("Error - Unable To Create File\n\n" + path.string() + "\n\nNo such file or directory",
                    "Error - Unable To Create File\n\n" + folder.Path().string() + "\n\nIs a directory"));

    fs::create_directory(folder / "out");
    test::WriteFile(path, "earlier");
    // Out of order on purpose: marked frames are saved in the order given, as the "ca" at the end
    // shows.
    const FrameNumber marked[] = {2, 0};
    {
        // Each of the three outputs is longer than 100 bytes, so each writer opens its file and
        // fails partway. The limit lasts until the end of this block.
        const test::FileSizeLimit fullDisk(100);
        EXPECT_EQ(database.SaveFile(path), Code::UnableToSave);
        EXPECT_EQ(database.ExportFile(path, 0), Code::UnableToSave);
        EXPECT_EQ(database.SaveMarkedFrames(marked, path), Code::UnableToSave);
    }
    // Each names the file; the export's library does not say why.
    const std::string refusal = "Error - Unable To Save File\n\n" + path.string();
    const std::string reason = "\n\n" + std::generic_category().message(EFBIG);
    EXPECT_THAT(host.Take(), ElementsAre(refusal + reason, refusal, refusal + reason));
    // A pump that answers false cancels the save. The code is the same as for a failure, but the
    // user asked for it, so no message appears.
    host.onPump = [] { return false; };
    EXPECT_EQ(database.SaveFile(path), Code::UnableToSave);
    EXPECT_THAT(host.Take(), IsEmpty());
    EXPECT_EQ(test::ReadFile(path), "earlier");
    // One entry, the earlier file: none of the four failed attempts left a draft beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "out"), {}), 1);

    host.onPump = [] { return true; };
    ASSERT_EQ(database.SaveMarkedFrames(marked, path), Code::None);
    database.Clear();
    Load({path});
    EXPECT_EQ(Stored(), "ca");
}

// Each writer names the file that was asked for, never its draft, with the reason.
TEST_F(CaptureFiles, EveryWriterNamesAReadOnlyFolderWithTheReason) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root";
    }
    Load({Native("ab", "12")});
    fs::create_directory(folder / "read-only");
    // Readable and searchable but not writable, so the folder can be entered and no file created
    // in it.
    fs::permissions(folder / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
    const fs::path path = folder / "read-only" / "out";
    const FrameNumber marked[] = {1};
    EXPECT_EQ(database.SaveFile(path), Code::UnableToCreate);
    EXPECT_EQ(database.SaveMarkedFrames(marked, path), Code::UnableToCreate);
    EXPECT_EQ(database.ExportFile(path, 0), Code::UnableToCreate);
    EXPECT_EQ(database.SaveMarkedFramesAsRtp(marked, path), Code::UnableToCreate);
    const std::string message = "Error - Unable To Create File\n\n" + path.string() + "\n\nPermission denied";
    EXPECT_THAT(host.Take(), ElementsAre(message, message, message, message));
    fs::permissions(folder / "read-only", fs::perms::owner_all);
}

TEST_F(CaptureFiles, APacedLoadKeepsTheSpacingOfTheFrames) {
    const fs::path path = folder / "paced.tsq";
    {
        // The block ends the writer before the file is loaded.
        CNativeCaptureFile file;
        file.OpenForWriting(path);
        // 290, 350 and 1,250 ms after the first. Pacing by whole seconds, rounded either way, would have the
        // last due 1,000 ms after the first or sooner, and pacing by the microseconds alone 290 ms after it.
        for (const FrameTime time :
             {FrameTime{1, 700'000}, FrameTime{1, 990'000}, FrameTime{2, 50'000}, FrameTime{2, 950'000}}) {
            file.WriteFrame(CEthFrame(Bytes('p'), time));
        }
    }
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(database.LoadFiles({&path, 1}, LoadMode::Append, Pacing::Paced), Code::None);
    // The clock stops only after the database is idle, so elapsed covers the last frame too.
    ASSERT_TRUE(database.IsIdle(std::chrono::seconds(60)));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(Stored(), "pppp");
    // The last frame is due 1,250 ms after the first, and no sooner however fast the machine; so a load that
    // ends sooner was paced wrongly, whatever the machine's speed. A busy machine may lag well behind the
    // span, so the bound above it only catches a pacing that is far off.
    EXPECT_GE(elapsed, std::chrono::milliseconds(1250));
    EXPECT_LT(elapsed, std::chrono::milliseconds(1250) + std::chrono::seconds(10));
}

TEST_F(CaptureFiles, AnExportLeavesOutWhatTheFormatCannotHoldAndSaysSoOnce) {
    const fs::path path = folder / "mixed.tsq";
    {
        CNativeCaptureFile file;
        file.OpenForWriting(path);
        file.WriteFrame(CEthFrame(Bytes('a'), {1, 0}));
        // Two frames of the kind that the export leaves out, yet a single message is expected, and
        // the export still succeeds.
        file.WriteFrame(CTdmFrame(Bytes('t'), {2, 0}, 0, TdmLinkSubtype::Q921));
        file.WriteFrame(CTdmFrame(Bytes('u'), {3, 0}, 0, TdmLinkSubtype::Q921));
        file.WriteFrame(CEthFrame(Bytes('b'), {4, 0}));
    }
    ASSERT_EQ(Load({path}), Code::None);
    ASSERT_EQ(database.ExportFile(folder / "out.pcap", 0), Code::None);
    EXPECT_THAT(host.Take(), ElementsAre("File Contains an Unsupported Encapsulation Type."));
    database.Clear();
    ASSERT_EQ(Import(folder / "out.pcap"), Code::None);
    EXPECT_EQ(Stored(), "ab");
    // The second Ethernet frame keeps its own time although the two before it were dropped.
    EXPECT_EQ(database.GetStore().GetAt(1)->GetTime(), (FrameTime{4, 0}));
}

// A raw IP file holds no link header, so its frames are as long as their IP packets (tshark lists the
// 34-byte packet below as 34 bytes). Only a pcap file, which holds Ethernet frames, gets a header for
// them, with no addresses, and lists them 14 bytes longer.
TEST_F(CaptureFiles, RawIpFramesAreWhatTheFileHeld) {
    constexpr std::size_t kEthernetHeader = 14;
    const test::Packet framed = test::UdpFrame({"10.0.0.1", 5000}, {"10.0.0.2", 5001}, "RawIP!");
    // Cutting the Ethernet header off leaves 20 bytes of IP header, 8 of UDP and 6 of text, 34 in
    // all.
    const test::Packet packet(framed.begin() + kEthernetHeader, framed.end());
    ASSERT_EQ(packet.size(), 34U);
    {
        test::PcapWriter writer(folder / "raw.pcap", test::PcapWriter::kRawIp);
        writer.Write(packet, 5'000'007);
    }
    ASSERT_EQ(Import(folder / "raw.pcap"), Code::None);
    ASSERT_TRUE(database.IsIdle(std::chrono::seconds(60)));
    ASSERT_EQ(database.GetStore().GetCount(), 1U);
    const LayerHandle layer = database.GetStore().GetAt(0);
    EXPECT_EQ(layer->GetFrame().GetKind(), FrameKind::Raw);
    EXPECT_EQ(layer->GetFrame().GetDataLength(), packet.size());
    // Despite its name the counter takes the 34 bytes of the file, with no 14 added for a header
    // that was not there.
    EXPECT_EQ(database.GetStatistics().Get(TrafficCounter::EthernetBytes), packet.size());
    EXPECT_EQ(database.GetStatistics().Get(TrafficCounter::UdpPackets), 1U);
    const std::string text = CDecodeEngine::RedecodeFrame(*layer);
    EXPECT_TRUE(text.starts_with("<0, 14, 1>|  ---- packet: IP ----")) << text;
    EXPECT_THAT(text, testing::Not(HasSubstr("Ethernet")));
    EXPECT_EQ(layer->GetSourceAddress(), "10.0.0.1");

    ASSERT_EQ(database.ExportFile(folder / "out.pcap", 0), Code::None);
    const std::string exported = test::ReadFile(folder / "out.pcap");
    constexpr std::size_t kFileHeader = 24;
    constexpr std::size_t kRecordHeader = 16;
    // 24 + 16 + 14 + 34 = 88 bytes, so nothing but one framed packet was written.
    ASSERT_EQ(exported.size(), kFileHeader + kRecordHeader + kEthernetHeader + packet.size());
    // Offset 20 of a pcap header holds the link type, and 1 is Ethernet.
    EXPECT_EQ(exported.substr(20, 4), "\1\0\0\0"s) << "an Ethernet file";
    // The captured and the original length lie at offset 8 of the record header, and both must
    // count the added header: 14 + 34 = 48 = 0x30.
    EXPECT_EQ(exported.substr(kFileHeader + 8, 8), "\x30\0\0\0\x30\0\0\0"s) << "48 bytes captured";
    // Twelve zero bytes stand for the two addresses, then 0x0800 marks IPv4.
    EXPECT_EQ(exported.substr(kFileHeader + kRecordHeader),
              std::string(12, '\0') + "\x08\0"s + std::string(packet.begin(), packet.end()));

    // The native format, unlike the export, has to bring the frame back as raw and still 34 bytes
    // long.
    ASSERT_EQ(database.SaveFile(folder / "raw.tsq"), Code::None);
    database.Clear();
    ASSERT_EQ(Load({folder / "raw.tsq"}), Code::None);
    ASSERT_TRUE(database.IsIdle(std::chrono::seconds(60)));
    ASSERT_EQ(database.GetStore().GetCount(), 1U);
    EXPECT_EQ(database.GetStore().GetAt(0)->GetFrame().GetKind(), FrameKind::Raw);
    EXPECT_EQ(database.GetStore().GetAt(0)->GetFrame().GetDataLength(), packet.size());
}

// Delivers one packet, then answers with the given result, or throws without one.
class OnePacketImport : public CImportObject {
public:
    OnePacketImport(char label, std::optional<ImportResult> ending) : bytes_(Bytes(label)), ending_(ending) {}

    bool Configure(const char*) override { return true; }
    ImportResult NextFrame(ImportedPacket& packet) override {
        // The packet points into bytes_, so the data lasts only as long as this object.
        packet = {bytes_.data(), static_cast<std::uint32_t>(bytes_.size())};
        // exchange returns the old flag: false on the first call, which gives the packet, and true
        // from then on. With no ending, value() throws, which plays an import object that fails by
        // exception.
        return std::exchange(delivered_, true) ? ending_.value() : ImportResult::Packet;
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::optional<ImportResult> ending_;
    bool delivered_ = false;
};

TEST_F(CaptureFiles, AFailingImportObjectEndsOnlyItsOwnFile) {
    ImportObjectList objects;
    // Every later call answers with the same error again, so the import has to give up on this
    // file after one message to reach the next.
    objects.push_back(std::make_unique<OnePacketImport>('a', ImportResult::RecoverableError));
    objects.push_back(std::make_unique<OnePacketImport>('b', ImportResult::FatalError));
    objects.push_back(std::make_unique<OnePacketImport>('c', std::nullopt));
    objects.push_back(std::make_unique<OnePacketImport>('d', ImportResult::End));
    // One path for each object. Their names do not matter, since the objects supply the packets
    // themselves.
    const std::vector<fs::path> paths(objects.size(), "foreign");
    EXPECT_EQ(database.ImportFile(paths, LoadMode::Append, Pacing::AtOnce, std::move(objects)), Code::None);
    // Each file's packet stays although its object then fails, and the call as a whole still
    // returns None.
    EXPECT_EQ(Stored(), "abcd");
    // Three messages for four files: the last one ends normally and says nothing.
    EXPECT_THAT(host.Take(),
                ElementsAre("Error retrieving packet.\nContinuing ...", "Fatal error retrieving packet.",
                            "Error getting packet from import object dll."));
}

}  // namespace
}  // namespace tamsor
