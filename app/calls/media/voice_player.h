// Plays a stream's voice file, and saves it as raw PCM or as WAV. The sound device stands behind a small
// interface, so that the player's logic runs without one. Interface thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace tamsor {

inline constexpr std::uint32_t kVoiceSampleRate = 8000;
inline constexpr std::uint32_t kVoiceBytesPerSample = 2;
inline constexpr std::size_t kWavHeaderSize = 44;

// A sound device for 8000 samples a second, one channel, 16-bit little-endian.
class IVoiceSink {
public:
    virtual ~IVoiceSink() = default;

    // False when there is no device to play on.
    virtual bool Open() = 0;
    // The bytes stay valid until they have been played or the sink is closed.
    virtual void Queue(std::span<const std::uint8_t> chunk) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // Drops what is queued. No notice comes after it.
    virtual void Close() = 0;

    // Called on the interface thread, once for each queued chunk, when it has been played.
    std::function<void(std::size_t bytes)> onPlayed;
};

using VoiceSinkFactory = std::function<std::unique_ptr<IVoiceSink>()>;

// The device of the desktop's sound server.
std::unique_ptr<IVoiceSink> CreateAudioSink();

// Bytes of a voice file, from the first to the one after the last.
struct VoiceRange {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
};

class CVoicePlayer {
public:
    static constexpr std::size_t kChunkSize = 1024;
    // How many chunks the device holds at a time.
    static constexpr std::size_t kQueuedChunks = 16;

    explicit CVoicePlayer(VoiceSinkFactory factory = CreateAudioSink);
    ~CVoicePlayer();

    // The voice, which must stay valid while the player plays.
    void SetData(std::span<const std::uint8_t> voice) { voice_ = voice; }

    // From the start of a selection, or of the file. False when no device could be opened.
    bool Start(std::optional<VoiceRange> selection);
    void Pause();
    void Resume();
    void Stop();
    bool IsPlaying() const { return playing_; }
    std::uint32_t GetPlayedBytes() const { return played_; }

    // The sample that is being heard, or -1 when playback ends.
    std::function<void(int sample)> onTrackLine;

private:
    void QueueNext();
    void OnPlayed(std::size_t bytes);

    VoiceSinkFactory factory_;
    std::unique_ptr<IVoiceSink> sink_;
    std::span<const std::uint8_t> voice_;
    std::optional<VoiceRange> selection_;
    std::uint32_t next_ = 0;
    std::uint32_t played_ = 0;
    bool playing_ = false;
};

enum class VoiceFileType { Pcm, Wav };

// The name with ".pcm" or ".wav" appended, unless it ends so already; the test is case-sensitive.
std::string CompleteVoiceFileName(std::string name, VoiceFileType type);
// The type that a typed extension of a known type names, whatever type the dialog showed; otherwise
// the dialog's.
VoiceFileType ChooseVoiceFileType(std::string_view name, VoiceFileType shown);

enum class SaveVoiceResult { Saved, TargetIsSource, Failed };

// Writes the samples of `source` to `target`, which must not be that file: writing it would truncate what
// is being read.
SaveVoiceResult SaveVoice(std::span<const std::uint8_t> samples, const std::filesystem::path& source,
                          const std::filesystem::path& target, VoiceFileType type);

}  // namespace tamsor
