// Loads a short capture into the frame database, builds the call of every message in it, from each frame
// and each extension item in turn, and analyses the media of every call as a call window does: stream
// statistics with their packet log, the jitter-buffer emulation and its voice file, and the fax metrics.
// SCCP takes part through its extension. Nothing may crash, hang, or allocate more than the bytes justify,
// and frames read back from the disk cache must give the same calls and figures as frames kept in memory.
//
// Input: two bytes of settings, then frames. The first byte: bits 0-3 choose what the user has assigned
// to a few well-known ports, bits 4-5 the receiver's buffer, bit 6 loads the frames a second time with
// only two of them in memory and compares, and bit 7 narrows the search window to two seconds.
// In the second byte, bits 0-1 choose the call-merge rules.
// Each frame is a byte naming its link (below), a 16-bit big-endian length, 16-bit big-endian
// milliseconds since the frame before, and the frame's bytes. In the link byte, bits 0-2 choose
// Ethernet, Linux cooked v1 or v2, raw IP, loopback or a TDM span; for a TDM span bits 3-5 give the link
// subtype and bits 6-7 the span.
#include <pcap/dlt.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/calls/fax/fax_metrics.h"
#include "engine/calls/fax/fax_sessions.h"
#include "engine/calls/flow/call_leg_counter.h"
#include "engine/calls/flow/call_stream.h"
#include "engine/calls/flow/frame_walk.h"
#include "engine/calls/media/fixed_jitter_buffer.h"
#include "engine/calls/media/rtp_stream_stats.h"
#include "engine/calls/merge/merge_rule_set.h"
#include "engine/capture/frame_database.h"
#include "engine/layers/decoding/decode_engine.h"
#include "engine/layers/port_map.h"
#include "engine/layers/protocol_extension_manager.h"
#include "extensions/sccp/sccp_protocol_extension.h"
#include "fuzz/support/port_assignments.h"
#include "libs/fileutil/link_conversion.h"

namespace tamsor {
namespace {

constexpr std::size_t kMaxFrames = 32;
// A frame's own layer and the datagrams and messages that it completes.
constexpr std::uint32_t kStoreSize = 32 * kMaxFrames;
constexpr std::uint32_t kSpillingInMemory = 2;
constexpr std::uint32_t kFramesPerBlock = 2;
constexpr std::uint16_t kMaxItems = 4;
constexpr std::uint32_t kWideWindow = 180;
constexpr std::uint32_t kNarrowWindow = 2;
// A stream that starts later gets this much silence before it at most, to keep voice files small.
constexpr std::int64_t kMaxLeadInMs = 500;
constexpr std::uint32_t kTailMs = 40;

constexpr std::uint16_t kAssignedPorts[] = {5004, 5060, 1720, 2944, 2427, 16384, 2000};

struct MergeRuleText {
    const char* sourceProtocol;
    const char* sourceField;
    MergeMatchType matchType;
    const char* destinationProtocol;
    const char* destinationField;
    bool lutInUse = false;
    const char* regEx = "";
};

// Rules that tie calls of each kind to calls of another; the first set is empty.
constexpr MergeRuleText kFirstMergeRules[] = {
    {"ISDN", "Called Party Number", MergeMatchType::Substring, "SIP", "To"},
    {"SIP", "Media Endpoint (IP:Port)", MergeMatchType::Substring, "MGCP", "Media Endpoint (IP:Port)"},
};
constexpr MergeRuleText kSecondMergeRules[] = {
    {"SS7", "ISUP Called Party Number", MergeMatchType::RegularExpression, "H.323", "Called Party Number",
     false, "([0-9]{3,})"},
    {"MEGACO", "Media Endpoint (IP:Port)", MergeMatchType::ReverseSubstring, "SIP",
     "Media Endpoint (IP:Port)"},
    {"QSIG", "Calling Party Number", MergeMatchType::Substring, "SIP", "From", true},
    {"H.323", "Media Endpoint (IP:Port)", MergeMatchType::Substring, "MEGACO", "Media Endpoint (IP:Port)"},
};

const CJitterBufferModel kModels[] = {
    {JitterBufferType::None, {}},
    {JitterBufferType::Fixed, {"0"}},
    {JitterBufferType::Fixed, {"20"}},
    {JitterBufferType::Fixed, {"120"}},
};

// Links that reach the program as Ethernet frames, by the link type of their capture file.
constexpr int kConvertedLinks[] = {DLT_EN10MB, DLT_LINUX_SLL, DLT_LINUX_SLL2, DLT_RAW, DLT_NULL};
constexpr unsigned kTdmLink = std::size(kConvertedLinks);
constexpr unsigned kTdmSubtypes = 6;

// A capture file that hands out frames made beforehand.
class CMemoryCaptureFile final : public CCaptureFile {
public:
    explicit CMemoryCaptureFile(std::vector<std::unique_ptr<CFrame>> frames) : frames_(std::move(frames)) {}

    std::unique_ptr<CFrame> ReadNextFrame() override {
        return next_ < frames_.size() ? std::move(frames_[next_++]) : nullptr;
    }
    std::uint32_t WriteFrame(const CFrame&) override { return 0; }
    std::uint64_t GetBytesRead() const override { return 0; }

private:
    std::vector<std::unique_ptr<CFrame>> frames_;
    std::size_t next_ = 0;
};

std::unique_ptr<CFrame> MakeFrame(std::uint8_t link, Bytes bytes, FrameTime time) {
    const unsigned kind = link & 7;
    if (kind == kTdmLink) {
        const auto subtype = static_cast<TdmLinkSubtype>((link >> 3 & 7) % kTdmSubtypes);
        return std::make_unique<CTdmFrame>(bytes, time, link >> 6, subtype);
    }
    const int linkType = kConvertedLinks[kind % std::size(kConvertedLinks)];
    if (const LinkConversion convert = FindLinkConversion(linkType)) {
        std::vector<std::uint8_t> frame;
        convert(bytes, frame);
        return std::make_unique<CEthFrame>(frame, time);
    }
    return std::make_unique<CEthFrame>(bytes, time);
}

std::vector<std::unique_ptr<CFrame>> ReadFrames(ByteCursor& input) {
    std::vector<std::unique_ptr<CFrame>> frames;
    std::int64_t microseconds = std::int64_t{1'000'000'000} * 1'000'000;
    while (frames.size() < kMaxFrames && input.Has(5)) {
        const std::uint8_t link = input.U8();
        const std::size_t length = input.U16();
        microseconds += std::int64_t{input.U16()} * 1000;
        const Bytes bytes = input.TakeBytes(std::min(length, input.Remaining()));
        frames.push_back(MakeFrame(link, bytes, FrameTime::FromMicroseconds(microseconds)));
    }
    return frames;
}

// The disk cache, the settings and the voice files go to a folder of this process's own, which is
// removed at the end.
const std::filesystem::path& PrivateFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tamsor-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        return std::filesystem::path(pattern);
    }();
    return folder;
}

void RemovePrivateFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(PrivateFolder(), ignored);
}

const std::filesystem::path& VoicePath() {
    static const std::filesystem::path path = PrivateFolder() / "voice.pcm";
    return path;
}

// What the builds found that must not depend on where the frames were kept.
struct CallFigures {
    // The store drops its oldest frames a page at a time once it is full, so a store that spills may
    // keep a few more than one that does not; only builds over the same frames compare.
    FrameNumber firstKept = 0;
    // Frame number, item index, leg and call identifier of each entry of each flow.
    std::vector<std::tuple<FrameNumber, std::uint16_t, std::uint16_t, std::string>> entries;
    // Received, lost, out of sequence, duplicates and jitter of each stream.
    std::vector<std::array<std::uint32_t, 5>> streams;
    std::string fax;

    bool operator==(const CallFigures&) const = default;
};

void AnalyseMedia(const CCallFlow& flow, const CJitterBufferModel& model, CallFigures& figures) {
    const std::vector<CallStream> streams = CollectStreams(flow);
    std::optional<std::int64_t> earliest;
    for (const CallStream& stream : streams) {
        if (const auto voice = stream.FindFirstVoice()) {
            earliest =
                std::min(earliest.value_or(voice->time.ToMicroseconds()), voice->time.ToMicroseconds());
        }
    }
    for (const CallStream& stream : streams) {
        const std::optional<CallStream::FirstVoice> voice = stream.FindFirstVoice();
        CRtpStreamStats stats;
        stats.RegisterSsrc(model, voice ? voice->ssrc : 0);
        std::ostringstream out;
        stats.OpenPacketLog(out);
        const std::unique_ptr<CJitterBuffer> emulator = CreateJitterBufferEmulator(model);
        stream.Replay(stats, emulator.get());
        stats.WriteSummary(out);
        stats.WriteSqsBins(out);
        stats.GetVoiceQuality();
        figures.streams.push_back({stats.GetReceived(), stats.GetLost(), stats.GetOutOfSequence(),
                                   stats.GetDuplicates(), stats.GetJitter()});
        if (voice && voice->descriptor && emulator) {
            const std::int64_t leadIn =
                std::min((voice->time.ToMicroseconds() - earliest.value_or(0)) / 1000, kMaxLeadInMs);
            emulator->DecodeToFile(VoicePath(), static_cast<std::uint32_t>(leadIn), kTailMs);
            emulator->WriteCounters(out);
        }
    }
    for (const auto& [number, session] : SplitFaxSessions(flow)) {
        figures.fax += ComputeFaxMetrics(session);
    }
}

CallFigures BuildEveryCall(const CJitterBufferModel& model, std::uint32_t window) {
    CallFigures figures;
    const CLayerStore& store = CFrameDatabase::Instance().GetStore();
    const FrameRange kept = store.GetKeptRange();
    figures.firstKept = kept.first;
    for (FrameNumber number = kept.first; number != kept.end; ++number) {
        const std::optional<StoredFrame> frame = StoredFrame::Fetch(number);
        if (!frame) {
            continue;
        }
        const auto items =
            static_cast<std::uint16_t>(std::min<std::size_t>(frame->layer->GetChildren().size(), kMaxItems));
        for (std::uint16_t item = 0; item <= items; ++item) {
            const std::uint16_t itemIndex = item == items ? kLayerItemIndex : item;
            if (!frame->CreateMessage(CallMessageMode::Detailed, itemIndex)) {
                continue;
            }
            CallLegCounter::Set(0);
            CCallFlow flow;
            flow.Build(number, window, itemIndex);
            flow.SortEntries();
            for (const Handle<CCallMessage>& message : flow.GetEntries()) {
                figures.entries.emplace_back(message->frameNumber, message->itemIndex, message->legId,
                                             message->callId);
            }
            AnalyseMedia(flow, model, figures);
        }
    }
    return figures;
}

CallFigures LoadAndBuild(std::vector<std::unique_ptr<CFrame>> frames, std::uint32_t inMemory,
                         const CJitterBufferModel& model, std::uint32_t window) {
    CFrameDatabase& database = CFrameDatabase::Instance();
    database.CreateStore(kStoreSize, inMemory, kFramesPerBlock);
    CaptureFileList files;
    files.push_back(std::make_unique<CMemoryCaptureFile>(std::move(frames)));
    database.LoadOpenedFiles({FileErrorCode::None, std::move(files)}, LoadMode::Append);
    // The worker would go on waiting for frames, with buffers that the leak check cannot see held.
    database.StopCapture();
    return BuildEveryCall(model, window);
}

void AssignPorts(std::optional<PortProtocolId> protocol) {
    CDecodeEngine& engine = CDecodeEngine::Instance();
    for (const std::uint16_t port : kAssignedPorts) {
        for (const TransportCode transport : {TransportCode::Udp, TransportCode::Tcp}) {
            engine.RemovePortProtocol(port, transport);
        }
    }
    CPortMap::RegisterExtensionPorts();
    if (!protocol) {
        return;
    }
    for (const std::uint16_t port : kAssignedPorts) {
        for (const TransportCode transport : {TransportCode::Udp, TransportCode::Tcp}) {
            engine.SetPortProtocol(port, *protocol, transport);
        }
    }
}

MergeRuleSide MakeSide(const char* protocol, const char* field, const char* regEx) {
    MergeRuleSide side{.regEx = regEx, .regExField = "1", .protocolText = protocol, .eventText = field};
    side.ResolveNames();
    return side;
}

void ChooseMergeRules(unsigned choice) {
    CMergeRuleSet& rules = CMergeRuleSet::Instance();
    rules = {};
    const auto add = [&](std::span<const MergeRuleText> texts) {
        for (const MergeRuleText& text : texts) {
            rules.AddRule(
                {.source = MakeSide(text.sourceProtocol, text.sourceField, text.regEx),
                 .matchType = text.matchType,
                 .destination = MakeSide(text.destinationProtocol, text.destinationField, text.regEx),
                 .lutInUse = text.lutInUse});
        }
    };
    if ((choice & 1) != 0) {
        add(kFirstMergeRules);
    }
    if ((choice & 2) != 0) {
        add(kSecondMergeRules);
        rules.lookupTable = {{"1000", "2000"}, {"4000", ""}};
    }
}

}  // namespace
}  // namespace tamsor

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    using namespace tamsor;
    for (const char* variable :
         {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        ::setenv(variable, PrivateFolder().c_str(), 1);
    }
    // Registered once the folder's name exists, so that the name outlives the removal.
    std::atexit(RemovePrivateFolder);
    CProtocolExtensionManager::Instance().AddExtension(sccp::CSccpProtocolExtension::Instance(), "Skinplug");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tamsor;
    if (size < 2) {
        return 0;
    }
    const std::uint8_t settings = data[0];
    ByteCursor input(Bytes(data + 2, size - 2));
    ChooseMergeRules(data[1] & 3);
    AssignPorts(fuzz::kAssignments[(settings & 0xF) % std::size(fuzz::kAssignments)]);
    const CJitterBufferModel& model = kModels[settings >> 4 & 3];
    const bool spills = (settings & 0x40) != 0;
    const std::uint32_t window = (settings & 0x80) != 0 ? kNarrowWindow : kWideWindow;

    std::vector<std::unique_ptr<CFrame>> frames = ReadFrames(input);
    std::vector<std::unique_ptr<CFrame>> copies;
    if (spills) {
        for (const std::unique_ptr<CFrame>& frame : frames) {
            copies.push_back(frame->Clone());
        }
    }
    const CallFigures inMemory = LoadAndBuild(std::move(frames), kStoreSize, model, window);
    if (spills) {
        const CallFigures spilled = LoadAndBuild(std::move(copies), kSpillingInMemory, model, window);
        if (inMemory.firstKept == 0 && spilled.firstKept == 0 && spilled != inMemory) {
            std::abort();
        }
    }
    // The next input would free this one's frames, call identifiers and announced ports on workers
    // while the leak check after it looks for lost blocks, and blocks half freed look lost: they go now.
    CFrameDatabase::Instance().Clear();
    CFrameDatabase::Instance().WaitUntilReleased();
    return 0;
}
