// A load with decode threads must give what the processing worker alone gives: the same frames, each
// decoded to the same text, and the same calls and streams built from them. Every real capture is loaded
// with the worker alone and then with the default number of threads and with 1, 2 and 6, and everything a
// reader can learn is compared as text: each frame's stored record and decode text, and the calls and
// streams. The captures are dealt round among a few shards, which the test runner runs side by side.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <set>
#include <sstream>

#include "engine/base/serial_file.h"
#include "engine/calls/flow/call_flow.h"
#include "engine/calls/flow/call_leg_counter.h"
#include "engine/calls/flow/call_stream.h"
#include "engine/calls/flow/frame_walk.h"
#include "engine/calls/media/fixed_jitter_buffer.h"
#include "engine/calls/media/rtp_stream_stats.h"
#include "engine/capture/frame_database.h"
#include "engine/layers/port_map.h"
#include "engine/layers/protocol_extension_manager.h"
#include "tests/support/test_environment.h"

namespace tamsor::test {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kStoreFrames = 100'000;
constexpr unsigned kShards = 8;
// Beside the default, which is none on a machine of three cores or fewer.
constexpr unsigned kThreadCounts[] = {1, 2, 6};

std::vector<fs::path> RealCaptures() {
    std::vector<fs::path> captures;
    for (const auto& entry : fs::recursive_directory_iterator(RealCapture(""))) {
        const fs::path& path = entry.path();
        if (entry.is_regular_file() && (path.extension() == ".pcap" || path.extension() == ".pcapng")) {
            captures.push_back(path);
        }
    }
    std::ranges::sort(captures);
    return captures;
}

void DescribeMessage(std::ostream& out, const CCallMessage& message) {
    out << "  " << message.frameNumber << '.' << message.itemIndex << " kind "
        << static_cast<int>(message.kind) << " leg " << message.legId << " fax " << message.faxLegId << '/'
        << int{message.faxDirection} << (message.startsCall ? " starts" : "")
        << (message.endsCall ? " ends" : "") << " [" << message.summary << "] id [" << message.callId
        << "] transaction [" << message.transaction << "] from [" << message.callingParty << "] to ["
        << message.calledParty << "] format ["
        << (message.negotiatedFormat ? message.negotiatedFormat->GetName() : "") << "] media";
    for (const MediaEndpoint& endpoint : message.mediaEndpoints) {
        out << ' ' << endpoint.address.ToText() << ':' << endpoint.port;
        for (const MediaFormat& format : endpoint.formats) {
            out << '/' << int{format.payloadType} << '@' << format.clockRate;
        }
    }
    out << '\n';
}

void DescribeStream(std::ostream& out, const CallStream& stream) {
    out << "  stream of leg " << stream.legId << ", " << stream.packets.size() << " packets from frame "
        << stream.GetFirstRtpPacket().frameNumber << " to " << stream.GetLastRtpPacket().frameNumber;
    const std::optional<CallStream::FirstVoice> voice = stream.FindFirstVoice();
    if (!voice) {
        out << ", no voice\n";
        return;
    }
    CRtpStreamStats stats;
    stats.RegisterSsrc(CJitterBufferModel{}, voice->ssrc);
    stream.Replay(stats);
    out << ", SSRC " << std::hex << voice->ssrc << std::dec << " "
        << (voice->descriptor ? voice->descriptor->GetName() : "?") << ", received " << stats.GetReceived()
        << ", lost " << stats.GetLost() << ", jitter " << stats.GetMaximumJitter();
    if (const std::optional<VoiceQuality> quality = stats.GetVoiceQuality()) {
        out << ", R " << quality->rFactor << ", MOS " << quality->GetMosText();
    }
    out << '\n';
}

// Every call that a row starts, and every stream that no such call holds, each built once.
void DescribeCalls(std::ostream& out, const CLayerStore& store) {
    std::set<LegKey> held;
    const auto build = [&](const StoredFrame& frame, std::uint16_t itemIndex) {
        CallLegCounter::Set(0);
        CCallFlow flow;
        flow.Build(frame.number, kDefaultCallSearchWindow, itemIndex);
        flow.SortEntries();
        out << "call from " << frame.number << '.' << itemIndex << ": " << flow.GetSummary() << '\n';
        for (const Handle<CCallMessage>& message : flow.GetEntries()) {
            DescribeMessage(out, *message);
            held.insert({message->frameNumber, message->itemIndex});
        }
        for (const CallStream& stream : CollectStreams(flow)) {
            DescribeStream(out, stream);
        }
    };
    for (FrameNumber number = store.GetKeptRange().first, cursor = number;
         LayerHandle layer = store.GetNextFrame(cursor); number = cursor) {
        const StoredFrame frame{number, std::move(layer)};
        frame.layer->Visit([&](const CDecodeNode& row) {
            const std::uint16_t item = row.GetItemIndex();
            const Handle<CCallMessage> message = frame.CreateMessage(CallMessageMode::Detailed, item);
            const bool media = message && (message->kind == CallMessageKind::Rtp);
            if (message && (row.StartsCall() || media) && !held.contains({frame.number, item})) {
                build(frame, item);
            }
            return VisitResult::Continue;
        });
    }
}

// Each stored layer's cache record, which holds every field that the layer answers from: the decode
// text is decoded again from the bytes, so only the record shows a field that a guess got wrong. A digest
// keeps the text short and still tells which frame differs. The number of the source that loaded the
// frame is left out, since each load opens a source of its own.
std::vector<std::uint64_t> DigestRecords(const CLayerStore& store, const fs::path& page) {
    struct Record {
        std::uint64_t begin = 0;
        std::uint64_t sourceId = 0;  // where the frame's source number lies
        std::uint64_t end = 0;
    };
    std::vector<Record> written;
    {
        CSerialFile file;
        EXPECT_TRUE(file.Open(page, CSerialFile::Mode::Create));
        for (FrameNumber cursor = store.GetKeptRange().first;
             const LayerHandle layer = store.GetNextFrame(cursor);) {
            Record record{.begin = file.GetPosition()};
            // The layer's type word, then the frame's type word, length and time, and its bytes.
            record.sourceId = record.begin + 5 * sizeof(std::uint32_t) + layer->GetFrame().GetData().size();
            layer->Write(file);
            record.end = file.GetPosition();
            written.push_back(record);
        }
        EXPECT_TRUE(file.Close());
    }
    std::ifstream in(page, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::uint64_t> digests;
    for (const Record& record : written) {
        // FNV-1a over the record's bytes.
        std::uint64_t digest = 0xCBF29CE484222325;
        for (std::uint64_t i = record.begin; i < record.end && i < bytes.size(); ++i) {
            if (i < record.sourceId || i >= record.sourceId + sizeof(std::uint32_t)) {
                digest = (digest ^ static_cast<std::uint8_t>(bytes[i])) * 0x100000001B3;
            }
        }
        digests.push_back(digest ^ (record.end - record.begin));
    }
    return digests;
}

// Everything a reader learns of the stored frames, and of the calls built from them.
std::string Describe(const CFrameDatabase& database, FileErrorCode loaded, const fs::path& page) {
    std::ostringstream out;
    out << "loaded: " << static_cast<int>(loaded) << '\n';
    const CLayerStore& store = database.GetStore();
    // Before the calls are built, which mark some layers for their readers.
    const std::vector<std::uint64_t> records = DigestRecords(store, page);
    std::size_t index = 0;
    for (FrameNumber number = store.GetKeptRange().first, cursor = number;
         const LayerHandle layer = store.GetNextFrame(cursor); number = cursor, ++index) {
        out << "frame " << number << " record " << std::hex << (index < records.size() ? records[index] : 0)
            << std::dec << " kind " << static_cast<int>(layer->GetFrame().GetKind()) << " type "
            << static_cast<int>(layer->GetTypeId()) << ' ' << layer->GetSourceAddress() << ':'
            << layer->GetSourcePort() << ' ' << layer->GetDestinationAddress() << ':'
            << layer->GetDestinationPort() << " id [" << (layer->HasCallInfo() ? layer->GetCallId() : "")
            << "] " << layer->GetName() << ", " << layer->GetChildren().size() << " children\n"
            << layer->DecodeDetails();
    }
    DescribeCalls(out, store);
    return out.str();
}

// The first line that differs tells more than two texts of a whole capture.
std::tuple<int, std::string, std::string> FirstDifference(const std::string& expected,
                                                          const std::string& actual) {
    std::istringstream wanted(expected);
    std::istringstream got(actual);
    for (int line = 1;; ++line) {
        std::string want = "(the end)";
        std::string have = "(the end)";
        const bool more =
            static_cast<bool>(std::getline(wanted, want)) | static_cast<bool>(std::getline(got, have));
        if (!more || want != have) {
            return {line, want, have};
        }
    }
}

class DecodeThreadsDifferential : public testing::TestWithParam<unsigned> {
protected:
    DecodeThreadsDifferential() {
        // As the program starts: the extensions' ports take part in the decode, and in what is guessed.
        extensions_.Unload();
        extensions_.CollectProtocols(BinFolder() / "ProtocolExtensionDlls");
        CPortMap::RegisterExtensionPorts();
        database_.CreateStore(kStoreFrames, kStoreFrames, kStoreFrames);
    }

    ~DecodeThreadsDifferential() override {
        database_.Clear();
        database_.SetDecodeThreads(CFrameDatabase::GetDefaultDecodeThreads());
        extensions_.Unload();
    }

    std::string Load(const fs::path& path, unsigned threads) {
        database_.Clear();
        database_.SetDecodeThreads(threads);
        const FileErrorCode loaded = database_.ImportFile({&path, 1});
        return Describe(database_, loaded, folder_ / "page");
    }

    const TempFolder folder_;

    CProtocolExtensionManager& extensions_ = CProtocolExtensionManager::Instance();
    CFrameDatabase& database_ = CFrameDatabase::Instance();
};

INSTANTIATE_TEST_SUITE_P(Shards, DecodeThreadsDifferential, testing::Range(0U, kShards));

TEST_P(DecodeThreadsDifferential, EveryThreadCountDecodesAndBuildsWhatTheWorkerAloneDoes) {
    SKIP_WITHOUT_CAPTURES();
    const std::vector<fs::path> captures = RealCaptures();
    ASSERT_GT(captures.size(), 2 * kShards);
    std::vector<unsigned> counts = {CFrameDatabase::GetDefaultDecodeThreads()};
    counts.insert(counts.end(), std::begin(kThreadCounts), std::end(kThreadCounts));
    int decoded = 0;
    for (std::size_t i = GetParam(); i < captures.size(); i += kShards) {
        const fs::path& path = captures[i];
        const std::string alone = Load(path, 0);
        // Some captures are of links that nothing decodes, and are refused the same way each time.
        decoded += alone.find("frame 0 ") != std::string::npos ? 1 : 0;
        for (const unsigned threads : counts) {
            const std::string threaded = Load(path, threads);
            if (threaded != alone) {
                const auto [line, want, got] = FirstDifference(alone, threaded);
                ADD_FAILURE() << path << " with " << threads << " decode threads differs at line " << line
                              << ":\n  alone:    " << want << "\n  threaded: " << got;
            }
        }
    }
    // A shard of captures that all gave nothing would hold nothing against the threads.
    EXPECT_GT(decoded, 0);
}

}  // namespace
}  // namespace tamsor::test
