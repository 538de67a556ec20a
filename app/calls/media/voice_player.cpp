#include "app/calls/media/voice_player.h"

#include <array>
#include <fstream>

namespace tamsor {
namespace {

void PutLittleEndian(std::uint8_t* at, std::uint32_t value, int bytes) {
    for (int index = 0; index < bytes; ++index) {
        at[index] = static_cast<std::uint8_t>(value >> (8 * index));
    }
}

std::array<std::uint8_t, kWavHeaderSize> MakeWavHeader(std::uint32_t dataSize) {
    constexpr std::uint32_t kFormatChunkSize = 16;
    constexpr std::uint32_t kPcmFormat = 1;
    constexpr std::uint32_t kChannels = 1;
    std::array<std::uint8_t, kWavHeaderSize> header{};
    std::uint8_t* at = header.data();
    const auto text = [&](std::string_view tag) {
        std::copy(tag.begin(), tag.end(), at);
        at += tag.size();
    };
    const auto number = [&](std::uint32_t value, int bytes) {
        PutLittleEndian(at, value, bytes);
        at += bytes;
    };
    text("RIFF");
    number(kWavHeaderSize - 8 + dataSize, 4);
    text("WAVE");
    text("fmt ");
    number(kFormatChunkSize, 4);
    number(kPcmFormat, 2);
    number(kChannels, 2);
    number(kVoiceSampleRate, 4);
    number(kVoiceSampleRate * kVoiceBytesPerSample, 4);
    number(kVoiceBytesPerSample, 2);
    number(kVoiceBytesPerSample * 8, 2);
    text("data");
    number(dataSize, 4);
    return header;
}

bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error)) {
        return true;
    }
    return std::filesystem::weakly_canonical(a, error) == std::filesystem::weakly_canonical(b, error);
}

}  // namespace

CVoicePlayer::CVoicePlayer(VoiceSinkFactory factory) : factory_(std::move(factory)) {}

CVoicePlayer::~CVoicePlayer() {
    if (sink_) {
        sink_->Close();
    }
}

bool CVoicePlayer::Start(std::optional<VoiceRange> selection) {
    Stop();
    sink_ = factory_ ? factory_() : nullptr;
    if (!sink_ || !sink_->Open()) {
        sink_.reset();
        return false;
    }
    sink_->onPlayed = [this](std::size_t bytes) { OnPlayed(bytes); };
    sink_->Pause();
    selection_ = selection;
    next_ = selection ? selection->start : 0;
    played_ = next_;
    for (std::size_t chunk = 0; chunk < kQueuedChunks; ++chunk) {
        QueueNext();
    }
    playing_ = true;
    if (onTrackLine) {
        onTrackLine(static_cast<int>(played_ / kVoiceBytesPerSample));
    }
    sink_->Resume();
    return true;
}

void CVoicePlayer::QueueNext() {
    const std::uint32_t size = static_cast<std::uint32_t>(voice_.size());
    if (next_ >= size || (selection_ && next_ >= selection_->end)) {
        return;
    }
    // Chunks are not cut at the end of a selection.
    const std::uint32_t length = std::min<std::uint32_t>(kChunkSize, size - next_);
    sink_->Queue(voice_.subspan(next_, length));
    next_ += length;
}

void CVoicePlayer::OnPlayed(std::size_t bytes) {
    if (!playing_) {
        return;
    }
    played_ += static_cast<std::uint32_t>(bytes);
    if ((selection_ && played_ >= selection_->end) || played_ >= voice_.size()) {
        Stop();
        return;
    }
    QueueNext();
    if (onTrackLine) {
        onTrackLine(static_cast<int>(played_ / kVoiceBytesPerSample));
    }
}

void CVoicePlayer::Pause() {
    if (playing_) {
        sink_->Pause();
    }
}

void CVoicePlayer::Resume() {
    if (playing_) {
        sink_->Resume();
    }
}

void CVoicePlayer::Stop() {
    if (!playing_) {
        return;
    }
    playing_ = false;
    played_ = 0;
    sink_->Close();
    if (onTrackLine) {
        onTrackLine(-1);
    }
}

std::string CompleteVoiceFileName(std::string name, VoiceFileType type) {
    const std::string_view extension = type == VoiceFileType::Wav ? ".wav" : ".pcm";
    if (!name.ends_with(extension)) {
        name += extension;
    }
    return name;
}

VoiceFileType ChooseVoiceFileType(std::string_view name, VoiceFileType shown) {
    if (name.ends_with(".wav")) {
        return VoiceFileType::Wav;
    }
    return name.ends_with(".pcm") ? VoiceFileType::Pcm : shown;
}

SaveVoiceResult SaveVoice(std::span<const std::uint8_t> samples, const std::filesystem::path& source,
                          const std::filesystem::path& target, VoiceFileType type) {
    if (IsSameFile(source, target)) {
        return SaveVoiceResult::TargetIsSource;
    }
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    if (type == VoiceFileType::Wav) {
        const auto header = MakeWavHeader(static_cast<std::uint32_t>(samples.size()));
        file.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    }
    file.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size()));
    file.close();
    return file.fail() ? SaveVoiceResult::Failed : SaveVoiceResult::Saved;
}

}  // namespace tamsor
