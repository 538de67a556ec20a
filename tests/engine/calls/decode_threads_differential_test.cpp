// A load with decode threads must give what the processing worker alone gives: the same frames, each
// decoded to the same text, and the same calls and streams built from them. Every real capture is loaded
// with the worker alone and then with the default number of threads and with 1, 2 and 6, and everything a
// reader can learn is compared as text. The captures are dealt round among a few shards, which the test
// runner runs side by side.

#include <gtest/gtest.h>

#include <algorithm>
#include <iomanip>
#include <set>
#include <sstream>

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

// Everything a reader learns of the stored frames, and of the calls built from them.
std::string Describe(const CFrameDatabase& database, FileErrorCode loaded) {
    std::ostringstream out;
    out << "loaded: " << static_cast<int>(loaded) << '\n';
    const CLayerStore& store = database.GetStore();
    for (FrameNumber number = store.GetKeptRange().first, cursor = number;
         const LayerHandle layer = store.GetNextFrame(cursor); number = cursor) {
        out << "frame " << number << " kind " << static_cast<int>(layer->GetFrame().GetKind()) << " type "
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
        return Describe(database_, loaded);
    }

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
