// Every capture of real traffic goes through the whole pipeline: imported, saved in the native format,
// loaded again and exported, without losing or changing a frame (the export gives a raw IP frame the
// Ethernet header that its format needs). Files that are no captures are refused with a message.

#include <gmock/gmock.h>

#include <set>

#include "engine/base/traffic_statistics.h"
#include "engine/capture/frame_database.h"
#include "engine/layers/decoding/decode_engine.h"
#include "libs/fileutil/link_conversion.h"
#include "libs/fileutil/tsq_file_util.h"
#include "tests/support/engine/recording_host.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

struct Packet {
    std::vector<std::uint8_t> bytes;
    FrameTime time;

    bool operator==(const Packet&) const = default;
};

// What libpcap itself gives, up to its first fault. A raw IP packet becomes the Ethernet frame that an
// Ethernet file holds for it when `asEthernet` is set.
std::vector<Packet> ReadPackets(const fs::path& path, bool asEthernet = false) {
    std::vector<Packet> packets;
    TsqFileUtil file;
    if (file.OpenPull(path) == TsqFileUtil::Status::Ok) {
        while (const auto packet = file.GetNextData()) {
            Packet& read = packets.emplace_back(
                Packet{{packet->data.begin(), packet->data.end()}, {packet->seconds, packet->microseconds}});
            if (asEthernet && packet->link == TsqFileUtil::Link::Ip) {
                AddEthernetHeader(packet->data, read.bytes);
            }
        }
    }
    return packets;
}

bool IsPcap(const fs::path& path) {
    return path.extension() == ".pcap" || path.extension() == ".pcapng";
}

class RealCaptures : public testing::Test {
protected:
    // The frames that were captured; the decoder adds those it reassembles.
    std::vector<Packet> Stored() const {
        std::vector<Packet> packets;
        for (std::uint32_t i = 0; i < database.GetStore().GetCount(); ++i) {
            const CFrame& frame = database.GetStore().GetAt(i)->GetFrame();
            if (frame.GetKind() != FrameKind::Payload) {
                packets.push_back({{frame.GetData().begin(), frame.GetData().end()}, frame.GetTime()});
            }
        }
        return packets;
    }

    FileErrorCode Import(const fs::path& path) {
        database.Clear();
        return database.ImportFile({&path, 1});
    }
    FileErrorCode Load(const fs::path& path) {
        database.Clear();
        return database.LoadFiles({&path, 1});
    }

    test::TempFolder folder;
    test::RecordingHost host;
    CFrameDatabase database;
};

TEST_F(RealCaptures, EveryCaptureMakesTheRoundTripWhole) {
    SKIP_WITHOUT_CAPTURES();
    int captures = 0;
    for (const auto& entry : fs::recursive_directory_iterator(test::RealCapture(""))) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || !IsPcap(path)) {
            continue;
        }
        ++captures;
        // Links that carry no IP, such as those of the TDM spans, have no Ethernet form.
        if (TsqFileUtil().OpenPull(path) == TsqFileUtil::Status::UnsupportedEncapsulation) {
            EXPECT_EQ(Import(path), FileErrorCode::UnableToOpen) << path;
            EXPECT_THAT(host.Take(), ElementsAre("File Contains an Unsupported Encapsulation Type.")) << path;
            continue;
        }
        const std::vector<Packet> packets = ReadPackets(path);
        ASSERT_EQ(Import(path), FileErrorCode::None) << path;
        ASSERT_EQ(Stored(), packets) << path;
        host.Take();

        ASSERT_EQ(database.SaveFile(folder / "a.tsq"), FileErrorCode::None) << path;
        ASSERT_EQ(Load(folder / "a.tsq"), FileErrorCode::None) << path;
        ASSERT_EQ(Stored(), packets) << path;
        ASSERT_EQ(database.ExportFile(folder / "a.pcap", 0), FileErrorCode::None) << path;
        ASSERT_EQ(ReadPackets(folder / "a.pcap"), ReadPackets(path, true)) << path;
        ASSERT_THAT(host.Take(), IsEmpty()) << path;

        // Not Tamsor's own format, whatever the name says.
        EXPECT_EQ(Load(path), FileErrorCode::BadHeader) << path;
        EXPECT_THAT(host.Take(), ElementsAre(HasSubstr("Tamsor does not recognize the file format of:")))
            << path;
    }
    EXPECT_GT(captures, 0);
}

// A raw IP capture lists and counts its frames as the file holds them, with no link header: frame counts
// and captured bytes as tshark gives them (frame.cap_len summed). The frames whose IP packet the capture
// cut short are those, and only those, where tshark's frame.len exceeds frame.cap_len.
TEST_F(RealCaptures, RawIpCapturesCountWhatTheFilesHold) {
    SKIP_WITHOUT_CAPTURES();
    struct Expected {
        std::string_view path;
        std::uint32_t frames;
        std::uint64_t bytes;
        std::set<std::uint32_t> cutFrames;  // numbered from 1, as tshark does
    };
    const Expected captures[] = {
        {"fax/fax_t38_h323_ogw.pcapng", 1809, 297738, {}},
        {"tdm/mgcp_isdn_pri_call.pcapng", 737, 140475, {}},
        {"mgcp/mgcp_dtmf_oob.pcapng", 1736, 342646, {2, 6, 10, 12, 14, 421, 615, 644, 662, 694, 742, 1731}},
        {"mgcp/mgcp_fxs_registration.pcapng", 30, 4440, {2, 7, 10, 12, 14, 16, 18, 24, 26}},
        {"mgcp/mgcp_fxs_inbound.pcapng", 679, 134244, {1, 5, 675, 679}},
        {"sccp/sccp_fxs_inbound.pcapng", 523, 97468, {}},
        {"h323/fax_h323_passthru_ogw.pcapng", 5835, 970428, {}},
    };
    for (const Expected& capture : captures) {
        SCOPED_TRACE(capture.path);
        ASSERT_EQ(Import(test::RealCapture(capture.path)), FileErrorCode::None);
        std::uint32_t frames = 0;
        std::uint64_t bytes = 0;
        std::set<std::uint32_t> cutFrames;
        for (std::uint32_t i = 0; i < database.GetStore().GetCount(); ++i) {
            const LayerHandle layer = database.GetStore().GetAt(i);
            const CFrame& frame = layer->GetFrame();
            if (frame.GetKind() == FrameKind::Payload) {
                continue;
            }
            EXPECT_EQ(frame.GetKind(), FrameKind::Raw);
            ++frames;
            bytes += frame.GetDataLength();
            if (CDecodeEngine::RedecodeFrame(*layer).find("|  Bytes not captured: ") != std::string::npos) {
                cutFrames.insert(frames);
            }
        }
        EXPECT_EQ(frames, capture.frames);
        EXPECT_EQ(bytes, capture.bytes);
        EXPECT_EQ(database.GetStatistics().Get(TrafficCounter::EthernetPackets), capture.frames);
        EXPECT_EQ(database.GetStatistics().Get(TrafficCounter::EthernetBytes), capture.bytes);
        EXPECT_EQ(cutFrames, capture.cutFrames);
    }
    host.Take();
}

TEST_F(RealCaptures, FilesThatAreNoCapturesAreRefusedWithAMessage) {
    SKIP_WITHOUT_CAPTURES();
    int refused = 0;
    for (const auto& entry : fs::recursive_directory_iterator(test::RealCapture(""))) {
        if (!entry.is_regular_file() || IsPcap(entry.path())) {
            continue;
        }
        ++refused;
        EXPECT_EQ(Import(entry.path()), FileErrorCode::UnableToOpen) << entry.path();
        EXPECT_THAT(host.Take(),
                    ElementsAre(testing::StartsWith("Unknown File Type.\n\n" + entry.path().string())))
            << entry.path();
        // A text that happens to begin like a native header still loads no frame it does not hold whole.
        Load(entry.path());
        EXPECT_EQ(host.Take().size(), 1u) << entry.path();
        EXPECT_THAT(Stored(), IsEmpty()) << entry.path();
    }
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace tamsor
