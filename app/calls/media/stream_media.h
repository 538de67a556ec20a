// What the "Media" tab of a call window shows of each RTP stream: its statistics, the emulation of the
// receiver's buffer, and the voice that this receiver would have played, decoded into a PCM file. All
// streams share one time scale: silence before and after each voice file makes up for the times at which
// the streams began and ended. No widget; interface thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/settings/store/media_prefs.h"
#include "app/views/common/frame_item.h"
#include "engine/calls/flow/call_stream.h"
#include "engine/calls/media/jitter_buffer.h"
#include "engine/calls/media/rtp_stream_stats.h"

namespace tamsor {

// The longest time over which the streams of one call are aligned.
inline constexpr double kMaxAlignedSeconds = 7200.0;

inline constexpr std::string_view kStreamTooLongText =
    "A problem has occurred while trying to create Media Waveform display.\n\nThe length of one or more "
    "media "
    "stream has exceeded the maximum allowed length of two hours.\nPrompts which exceed this limit are being "
    "truncated.\n\nNote that relative timing and time scale for all media streams will now no longer be "
    "valid.";

// How one stream is measured and drawn; it starts as the jitter-buffer preferences say, and each stream can
// be given its own.
struct StreamMediaSettings {
    CJitterBufferModel model;
    bool displayJitterOverTime = true;
    StoredColor jitterOverTimeColor = 0x00FFFF;
    bool useJitterMax = true;
    std::uint32_t jitterMax = 250;

    // The waveform's zoom, kept across a rebuild of the stream.
    bool zoomed = false;
    int displayMin = 0;
    int displayMax = 0;

    static StreamMediaSettings FromPreferences(const JitterBufferSettings& preferences);
};

struct CStreamMediaInfo {
    CallStream stream;
    StreamMediaSettings settings;

    // Of the first voice packet, or of the last RTP packet in a stream without voice.
    std::optional<CPayloadType> descriptor;
    std::uint32_t ssrc = 0;
    double start = 0;
    double end = 0;
    // Silence put before and after the voice, in seconds.
    double leadIn = 0;
    double tail = 0;

    // "source (port)  =>  destination (port)", and "  SSRC 0x0123ABCD" where another stream of the call
    // runs between the same ends.
    std::string label;
    std::unique_ptr<CRtpStreamStats> stats;
    std::unique_ptr<CJitterBuffer> emulator;
    std::filesystem::path pcmFile;
    std::string decoderName;
    // Why the stream has no waveform; empty when it has one.
    std::string message;
    // The voice could be decoded but not written: the file, or the folder it was to go in.
    std::filesystem::path unwritableFile;

    std::uint16_t GetKey() const { return stream.legId; }
    // The label with ", " and the decoder's name, as the waveform shows it.
    std::string GetWaveformLabel() const;
};

// Where a selection of a voice file begins and ends, and the frames of the packets in between.
struct SampleSelection {
    FrameItemKey first;
    // The captured packets from the last to the first; those that the emulator made are left out.
    std::vector<FrameItemKey> packets;
};

// The colours of a waveform from one sample on: a colour for each run of one play-out state, and a value
// for each run of one jitter. Positions are samples from that start.
struct FrameTransitions {
    std::vector<int> stateBoundaries;
    std::vector<StoredColor> stateColors;
    std::vector<int> jitterBoundaries;
    std::vector<int> jitterValues;
};

// The colour preference that stands for a combination of play-out states.
MediaFrameState GetMediaFrameState(PlayoutState state);

// Places of `samples` within the played packets; a packet that wrote nothing takes no place.
std::optional<SampleSelection> FindFramesOfSamples(std::span<const CJitterBufferPacket> packets,
                                                   std::int64_t first, std::int64_t last);
FrameTransitions ComputeFrameTransitions(std::span<const CJitterBufferPacket> packets, std::int64_t start,
                                         const MediaColorSettings& colors);

// A new, empty PCM file in the private temporary folder that only this user can read, named
// Tsq<four characters>_MM-DD-YYYY_HH-MM-SS.pcm. Empty on failure.
std::filesystem::path CreateTemporaryPcmFile();

class CMediaBuild {
public:
    using NameLookup = std::function<std::string(std::string_view address)>;
    // Text for the progress window, the packet being worked on and the number of packets.
    using Progress = std::function<void(const std::string& text, std::size_t position, std::size_t count)>;

    // Each stream takes the settings given.
    CMediaBuild(std::vector<CallStream> streams, const StreamMediaSettings& settings, NameLookup nameOf);
    // Deletes every PCM file.
    ~CMediaBuild();
    CMediaBuild(const CMediaBuild&) = delete;
    CMediaBuild& operator=(const CMediaBuild&) = delete;

    // Measures and decodes every stream (key 0) or only that one; the others keep what they had. False when
    // the streams span more than two hours, which leaves every stream without alignment.
    bool Build(std::uint16_t key, const Progress& progress = {});

    std::vector<CStreamMediaInfo>& GetStreams() { return streams_; }
    const std::vector<CStreamMediaInfo>& GetStreams() const { return streams_; }
    CStreamMediaInfo* Find(std::uint16_t key);
    // -1 when there is no such stream.
    int IndexOf(std::uint16_t key) const;

    // The stream's packet log, measured anew; no emulator takes part. False when the file cannot be written.
    bool SaveStreamLog(std::uint16_t key, const std::filesystem::path& path) const;

    std::optional<SampleSelection> FramesOfSamples(std::uint16_t key, std::int64_t first,
                                                   std::int64_t last) const;
    FrameTransitions Transitions(std::uint16_t key, std::int64_t start,
                                 const MediaColorSettings& colors) const;

private:
    void Measure(CStreamMediaInfo& info);
    void Decode(std::size_t index, CStreamMediaInfo& info, const Progress& progress);
    std::string DescribeStream(const CStreamMediaInfo& info) const;
    void TellApartEqualLabels();
    void DropResults(CStreamMediaInfo& info);

    std::vector<CStreamMediaInfo> streams_;
    NameLookup nameOf_;
};

// The proposed name of a stream's log: "Stream Log " or "Summary Log " and the label, with ":" made "-",
// "--" made "-" and "=>" made "to", and the local time.
std::string MakeStreamLogName(std::string_view prefix, std::string_view label);

}  // namespace tamsor
