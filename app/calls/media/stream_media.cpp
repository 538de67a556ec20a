#include "app/calls/media/stream_media.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <random>

#include "engine/base/user_folders.h"
#include "engine/calls/flow/frame_walk.h"
#include "engine/calls/media/fixed_jitter_buffer.h"
#include "engine/layers/media/payload_type.h"

namespace tamsor {
namespace {

constexpr double kMicrosecondsPerSecond = 1e6;
constexpr double kMillisecondsPerSecond = 1e3;

// The packets that the emulator made rather than took from the capture.
constexpr PlayoutState kMadeStates =
    PlayoutState::LostFrame | PlayoutState::Delay | PlayoutState::Silence | PlayoutState::SyncSilence;

// The colour preference of each single play-out state.
constexpr std::pair<PlayoutState, MediaFrameState> kStateColors[] = {
    {PlayoutState::NoProblem, MediaFrameState::NoProblem},
    {PlayoutState::OutOfSeq, MediaFrameState::OutOfSeq},
    {PlayoutState::UnableToDecode, MediaFrameState::UnableToDecode},
    {PlayoutState::LostFrame, MediaFrameState::LostFrame},
    {PlayoutState::Duplicating, MediaFrameState::Duplicating},
    {PlayoutState::JitterbufferDiscard, MediaFrameState::JitterbufferDiscard},
    {PlayoutState::Delay, MediaFrameState::Delay},
    {PlayoutState::Silence, MediaFrameState::Silence},
    {PlayoutState::Purged, MediaFrameState::Purged},
    {PlayoutState::SeqReset, MediaFrameState::SeqReset},
    {PlayoutState::TimeStampReset, MediaFrameState::TimeStampReset},
    {PlayoutState::SyncSilence, MediaFrameState::SyncSilence},
};

double ToSeconds(FrameTime time) {
    return static_cast<double>(time.seconds) +
           static_cast<double>(time.microseconds) / kMicrosecondsPerSecond;
}

// A packet that wrote nothing takes no room in the file, whatever its count says.
std::int64_t SamplesOf(const CJitterBufferPacket& packet) {
    return std::max<std::int64_t>(packet.outputSamples, 0);
}

// The packet whose samples hold `sample`, searched from `from`; its position is updated along the way.
std::optional<std::size_t> FindPacketOfSample(std::span<const CJitterBufferPacket> packets,
                                              std::int64_t sample, std::size_t from, std::int64_t& position) {
    for (std::size_t index = from; index < packets.size(); ++index) {
        const std::int64_t count = SamplesOf(packets[index]);
        if (sample >= position && sample < position + count) {
            return index;
        }
        position += count;
    }
    return std::nullopt;
}

// CString::Replace: left to right, without overlaps.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

std::string FormatLocalTime(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64] = {};
    std::strftime(text, sizeof text, format, &local);
    return text;
}

}  // namespace

StreamMediaSettings StreamMediaSettings::FromPreferences(const JitterBufferSettings& preferences) {
    return {.model = preferences.model,
            .displayJitterOverTime = preferences.displayJitterOverTimeFlag,
            .jitterOverTimeColor = preferences.jitterOverTimeColor,
            .useJitterMax = preferences.useJitterMaxFlag,
            .jitterMax = preferences.jitterMaxValue};
}

std::string CStreamMediaInfo::GetWaveformLabel() const {
    return decoderName.empty() ? label : label + ", " + decoderName;
}

MediaFrameState GetMediaFrameState(PlayoutState state) {
    const auto* found =
        std::ranges::find(kStateColors, state, &std::pair<PlayoutState, MediaFrameState>::first);
    return found == std::end(kStateColors) ? MediaFrameState::MultiState : found->second;
}

std::optional<SampleSelection> FindFramesOfSamples(std::span<const CJitterBufferPacket> packets,
                                                   std::int64_t first, std::int64_t last) {
    std::int64_t position = 0;
    const std::optional<std::size_t> start = FindPacketOfSample(packets, first, 0, position);
    if (!start) {
        return std::nullopt;
    }
    const std::optional<std::size_t> end = FindPacketOfSample(packets, last, *start, position);
    if (!end) {
        return std::nullopt;
    }
    SampleSelection selection;
    for (std::size_t index = *end + 1; index-- > *start;) {
        const CJitterBufferPacket& packet = packets[index];
        if (!packet.HasAny(kMadeStates)) {
            selection.packets.push_back({packet.frameNumber, kLayerItemIndex});
        }
    }
    selection.first = selection.packets.empty() ? FrameItemKey{packets[*start].frameNumber, kLayerItemIndex}
                                                : selection.packets.back();
    return selection;
}

FrameTransitions ComputeFrameTransitions(std::span<const CJitterBufferPacket> packets, std::int64_t start,
                                         const MediaColorSettings& colors) {
    FrameTransitions transitions;
    std::int64_t position = 0;
    const std::optional<std::size_t> from = FindPacketOfSample(packets, start, 0, position);
    if (!from) {
        return transitions;
    }
    int place = 0;
    PlayoutState previousState = PlayoutState::NoProblem;
    std::uint32_t previousJitter = 0;
    for (const CJitterBufferPacket& packet : packets.subspan(*from)) {
        if (packet.outputSamples <= 0) {
            continue;
        }
        if (packet.jitter != previousJitter) {
            transitions.jitterBoundaries.push_back(place);
            transitions.jitterValues.push_back(static_cast<int>(packet.jitter));
        }
        if (packet.state != previousState) {
            transitions.stateBoundaries.push_back(place);
            transitions.stateColors.push_back(colors.GetColor(GetMediaFrameState(packet.state)));
        }
        place += packet.outputSamples;
        previousState = packet.state;
        previousJitter = packet.jitter;
    }
    return transitions;
}

std::filesystem::path CreateTemporaryPcmFile() {
    static std::mt19937 random(std::random_device{}());
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    const std::filesystem::path folder = PrivateTempFolder();
    const std::string stamp = FormatLocalTime("_%m-%d-%Y_%H-%M-%S");
    for (int attempt = 0; attempt < 64; ++attempt) {
        std::string name = "Tsq";
        for (int digit = 0; digit < 4; ++digit) {
            name += kDigits[random() % kDigits.size()];
        }
        const std::filesystem::path path = folder / (name + stamp + ".pcm");
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (file >= 0) {
            ::close(file);
            return path;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    return {};
}

std::string MakeStreamLogName(std::string_view prefix, std::string_view label) {
    std::string text(label);
    ReplaceAll(text, ":", "-");
    ReplaceAll(text, "--", "-");
    std::string name = std::string(prefix) + text;
    ReplaceAll(name, "=>", "to");
    return name + FormatLocalTime("_%m-%d-%Y_%H-%M-%S");
}

CMediaBuild::CMediaBuild(std::vector<CallStream> streams, const StreamMediaSettings& settings,
                         NameLookup nameOf)
    : nameOf_(std::move(nameOf)) {
    for (CallStream& stream : streams) {
        streams_.push_back({.stream = std::move(stream), .settings = settings});
    }
}

CMediaBuild::~CMediaBuild() {
    for (CStreamMediaInfo& info : streams_) {
        DropResults(info);
    }
}

CStreamMediaInfo* CMediaBuild::Find(std::uint16_t key) {
    const int index = IndexOf(key);
    return index < 0 ? nullptr : &streams_[static_cast<std::size_t>(index)];
}

int CMediaBuild::IndexOf(std::uint16_t key) const {
    const auto found = std::ranges::find(streams_, key, &CStreamMediaInfo::GetKey);
    return found == streams_.end() ? -1 : static_cast<int>(found - streams_.begin());
}

void CMediaBuild::DropResults(CStreamMediaInfo& info) {
    if (!info.pcmFile.empty()) {
        std::error_code ignored;
        std::filesystem::remove(info.pcmFile, ignored);
    }
    info.pcmFile.clear();
    info.stats.reset();
    info.emulator.reset();
    info.message.clear();
    info.unwritableFile.clear();
    info.decoderName.clear();
}

std::string CMediaBuild::DescribeStream(const CStreamMediaInfo& info) const {
    for (const CallStream::Packet& packet : info.stream.packets) {
        const std::optional<StoredFrame> frame =
            packet.isRtp ? StoredFrame::Fetch(packet.frameNumber) : std::nullopt;
        if (frame && frame->layer->GetTime() == packet.time) {
            const CLayer& layer = *frame->layer;
            return nameOf_(layer.GetSourceAddress()) + " (" + layer.GetSourcePort() + ")  =>  " +
                   nameOf_(layer.GetDestinationAddress()) + " (" + layer.GetDestinationPort() + ")";
        }
    }
    return {};
}

void CMediaBuild::Measure(CStreamMediaInfo& info) {
    info.start = info.end = 0;
    info.descriptor.reset();
    info.label.clear();
    const std::optional<CallStream::FirstVoice> voice = info.stream.FindFirstVoice();
    if (!voice) {
        return;
    }
    info.ssrc = voice->ssrc;
    info.descriptor = voice->descriptor;
    info.start = ToSeconds(voice->time);
    info.end = std::max(info.start, ToSeconds(info.stream.GetLastRtpPacket().time));
    info.label = DescribeStream(info);
}

// Two streams between the same ends, as before and after a hold, would look alike: their SSRC, written as
// the packets carry it, tells them apart.
void CMediaBuild::TellApartEqualLabels() {
    std::map<std::string, int> uses;
    for (const CStreamMediaInfo& info : streams_) {
        if (!info.label.empty()) {
            ++uses[info.label];
        }
    }
    for (CStreamMediaInfo& info : streams_) {
        if (!info.label.empty() && uses[info.label] > 1) {
            char ssrc[16] = {};
            std::snprintf(ssrc, sizeof ssrc, "0x%08X", static_cast<unsigned>(info.ssrc));
            info.label += std::string("  SSRC ") + ssrc;
        }
    }
}

bool CMediaBuild::Build(std::uint16_t key, const Progress& progress) {
    // A stream none of whose packets is stored any more takes no part in the time scale.
    std::optional<double> earliest;
    std::optional<double> latest;
    for (CStreamMediaInfo& info : streams_) {
        Measure(info);
        if (!info.label.empty()) {
            earliest = std::min(earliest.value_or(info.start), info.start);
            latest = std::max(latest.value_or(info.end), info.end);
        }
    }
    TellApartEqualLabels();
    const bool aligned = latest.value_or(0) - earliest.value_or(0) <= kMaxAlignedSeconds;

    for (std::size_t index = 0; index < streams_.size(); ++index) {
        CStreamMediaInfo& info = streams_[index];
        const bool known = !info.label.empty();
        info.leadIn = aligned && known ? info.start - *earliest : 0;
        info.tail = aligned && known ? *latest - info.end : 0;
        if (key != 0 && info.GetKey() != key) {
            continue;
        }
        DropResults(info);
        if (!known) {
            continue;
        }
        info.emulator = CreateJitterBufferEmulator(info.settings.model);
        info.stats = std::make_unique<CRtpStreamStats>();
        info.stats->RegisterSsrc(info.settings.model, info.ssrc);
        Decode(index, info, progress);
    }
    return aligned;
}

void CMediaBuild::Decode(std::size_t index, CStreamMediaInfo& info, const Progress& progress) {
    const std::size_t count = info.stream.packets.size();
    const std::string stream = "RTP Stream " + std::to_string(index + 1) + "\n\n";
    // Text for every packet would cost more than the packets themselves.
    constexpr std::size_t kProgressStep = 256;
    info.stream.Replay(*info.stats, info.emulator.get(), [&](std::size_t packet) {
        if (progress && packet % kProgressStep == 0) {
            progress(stream + "Frame " + std::to_string(packet) + " of " + std::to_string(count), packet,
                     count);
        }
    });

    if (info.descriptor && info.emulator) {
        info.decoderName = info.emulator->GetDisplayName();
        if (progress) {
            progress(stream + "Decoding Stream using a " + info.decoderName, count, count);
        }
        std::filesystem::path path = CreateTemporaryPcmFile();
        const auto toMs = [](double seconds) {
            return static_cast<std::uint32_t>(seconds * kMillisecondsPerSecond);
        };
        if (!path.empty() && info.emulator->DecodeToFile(path, toMs(info.leadIn), toMs(info.tail))) {
            info.pcmFile = std::move(path);
            return;
        }
        if (!path.empty()) {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
        if (info.emulator->HasDecoder()) {
            // The codec is known, so the fault is the file's; the codec must not take the blame.
            info.unwritableFile = path.empty() ? PrivateTempFolder() : path;
            info.message = "The voice of this stream could not be written to a temporary file.";
            return;
        }
    }
    const std::string name = info.descriptor ? std::string(GetPayloadTypeName(info.descriptor->GetEncoding()))
                                             : std::string("Unsupported");
    info.message = name + " RTP streams can not be decoded for waveform display and playback at this time.";
}

bool CMediaBuild::SaveStreamLog(std::uint16_t key, const std::filesystem::path& path) const {
    const int index = IndexOf(key);
    if (index < 0) {
        return false;
    }
    const CStreamMediaInfo& info = streams_[static_cast<std::size_t>(index)];
    std::ofstream log(path, std::ios::binary | std::ios::trunc);
    if (!log) {
        return false;
    }
    CRtpStreamStats stats;
    stats.RegisterSsrc(info.settings.model, info.ssrc);
    stats.OpenPacketLog(log);
    info.stream.Replay(stats);
    log.close();
    return !log.fail();
}

std::optional<SampleSelection> CMediaBuild::FramesOfSamples(std::uint16_t key, std::int64_t first,
                                                            std::int64_t last) const {
    const int index = IndexOf(key);
    const CJitterBuffer* emulator =
        index < 0 ? nullptr : streams_[static_cast<std::size_t>(index)].emulator.get();
    return emulator ? FindFramesOfSamples(emulator->GetPackets(), first, last) : std::nullopt;
}

FrameTransitions CMediaBuild::Transitions(std::uint16_t key, std::int64_t start,
                                          const MediaColorSettings& colors) const {
    const int index = IndexOf(key);
    const CJitterBuffer* emulator =
        index < 0 ? nullptr : streams_[static_cast<std::size_t>(index)].emulator.get();
    return emulator ? ComputeFrameTransitions(emulator->GetPackets(), start, colors) : FrameTransitions();
}

}  // namespace tamsor
