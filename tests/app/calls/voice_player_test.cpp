#include "app/calls/media/voice_player.h"

#include <gmock/gmock.h>

#include <fstream>

#include "tests/support/test_environment.h"

namespace tamsor::test {
namespace {

// A device that plays a chunk whenever the test says so.
struct FakeDevice {
    bool available = true;
    bool paused = false;
    bool closed = false;
    std::deque<std::size_t> queued;
    IVoiceSink* sink = nullptr;

    // Plays the oldest queued chunk; false when there is none.
    bool PlayOne() {
        if (queued.empty() || closed) {
            return false;
        }
        const std::size_t bytes = queued.front();
        queued.pop_front();
        sink->onPlayed(bytes);
        return true;
    }
};

class FakeSink final : public IVoiceSink {
public:
    explicit FakeSink(FakeDevice& device) : device_(device) { device_.sink = this; }
    bool Open() override {
        device_.closed = false;
        return device_.available;
    }
    void Queue(std::span<const std::uint8_t> chunk) override { device_.queued.push_back(chunk.size()); }
    void Pause() override { device_.paused = true; }
    void Resume() override { device_.paused = false; }
    void Close() override {
        device_.closed = true;
        device_.queued.clear();
    }

private:
    FakeDevice& device_;
};

class VoicePlayer : public testing::Test {
protected:
    VoicePlayer() : voice_(20'000) {
        player_.SetData(voice_);
        player_.onTrackLine = [this](int sample) { track_.push_back(sample); };
    }

    int PlayAll() {
        int chunks = 0;
        while (device_.PlayOne()) {
            ++chunks;
        }
        return chunks;
    }

    FakeDevice device_;
    std::vector<std::uint8_t> voice_;
    CVoicePlayer player_{[this] { return std::make_unique<FakeSink>(device_); }};
    std::vector<int> track_;
};

TEST_F(VoicePlayer, PlaysTheFileInChunksAndStopsAtItsEnd) {
    ASSERT_TRUE(player_.Start(std::nullopt));
    EXPECT_FALSE(device_.paused);
    EXPECT_EQ(device_.queued.size(), CVoicePlayer::kQueuedChunks);
    // 19 chunks of 1024 bytes and one of 544.
    EXPECT_EQ(PlayAll(), 20);
    EXPECT_FALSE(player_.IsPlaying());
    EXPECT_TRUE(device_.closed);
    EXPECT_EQ(track_.front(), 0);
    EXPECT_EQ(track_.back(), -1);
    EXPECT_EQ(track_[track_.size() - 2], 19 * 1024 / 2);
}

TEST_F(VoicePlayer, SelectionOfWholeChunksStops) {
    // Ends on a chunk boundary, which must stop playback rather than run on to the file's end.
    ASSERT_TRUE(player_.Start(VoiceRange{1024, 3072}));
    EXPECT_EQ(track_.front(), 512);
    EXPECT_EQ(PlayAll(), 2);
    EXPECT_FALSE(player_.IsPlaying());
    // Chunks are not cut at the selection's end: a selection inside one chunk plays that chunk.
    ASSERT_TRUE(player_.Start(VoiceRange{100, 200}));
    EXPECT_EQ(device_.queued.size(), 1U);
    EXPECT_EQ(device_.queued.front(), 1024U);
}

TEST_F(VoicePlayer, PauseResumeAndStop) {
    ASSERT_TRUE(player_.Start(std::nullopt));
    player_.Pause();
    EXPECT_TRUE(device_.paused);
    player_.Resume();
    EXPECT_FALSE(device_.paused);
    device_.PlayOne();
    EXPECT_EQ(player_.GetPlayedBytes(), 1024U);
    player_.Stop();
    EXPECT_FALSE(player_.IsPlaying());
    EXPECT_TRUE(device_.closed);
    EXPECT_EQ(track_.back(), -1);
}

TEST_F(VoicePlayer, WithoutDeviceNothingPlays) {
    device_.available = false;
    EXPECT_FALSE(player_.Start(std::nullopt));
    EXPECT_FALSE(player_.IsPlaying());
}

TEST(VoiceFile, NamesGetTheChosenExtension) {
    EXPECT_EQ(CompleteVoiceFileName("a", VoiceFileType::Pcm), "a.pcm");
    EXPECT_EQ(CompleteVoiceFileName("a.wav", VoiceFileType::Wav), "a.wav");
    EXPECT_EQ(CompleteVoiceFileName("a.PCM", VoiceFileType::Pcm), "a.PCM.pcm");
}

// A typed extension of a known type chooses that type over the one the dialog showed.
TEST(VoiceFile, ATypedExtensionChoosesItsType) {
    const struct {
        const char* name;
        VoiceFileType shown, chosen;
    } cases[] = {
        {"x.wav", VoiceFileType::Pcm, VoiceFileType::Wav}, {"x.pcm", VoiceFileType::Wav, VoiceFileType::Pcm},
        {"x", VoiceFileType::Wav, VoiceFileType::Wav},     {"x.txt", VoiceFileType::Pcm, VoiceFileType::Pcm},
        {"x.WAV", VoiceFileType::Pcm, VoiceFileType::Pcm},
    };
    for (const auto& [name, shown, chosen] : cases) {
        EXPECT_EQ(ChooseVoiceFileType(name, shown), chosen) << name;
    }
}

TEST(VoiceFile, WavHasItsHeaderAndTheSourceIsNeverOverwritten) {
    const TempFolder folder;
    const std::filesystem::path source = folder / "voice.pcm";
    const std::vector<std::uint8_t> samples = {1, 2, 3, 4};
    std::ofstream(source, std::ios::binary).write("\1\2\3\4", 4);

    const std::filesystem::path wav = folder / "voice.wav";
    ASSERT_EQ(SaveVoice(samples, source, wav, VoiceFileType::Wav), SaveVoiceResult::Saved);
    std::ifstream file(wav, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    const std::string expected(
        "RIFF\x28\0\0\0WAVEfmt \x10\0\0\0\1\0\1\0\x40\x1f\0\0\x80\x3e\0\0\2\0\x10\0data\4\0\0\0\1\2\3\4", 48);
    EXPECT_EQ(bytes, expected);

    EXPECT_EQ(SaveVoice(samples, source, source, VoiceFileType::Pcm), SaveVoiceResult::TargetIsSource);
    EXPECT_EQ(SaveVoice(samples, source, folder / "." / "voice.pcm", VoiceFileType::Wav),
              SaveVoiceResult::TargetIsSource);
    EXPECT_EQ(std::filesystem::file_size(source), 4U);
    EXPECT_EQ(SaveVoice(samples, source, folder / "missing" / "x.pcm", VoiceFileType::Pcm),
              SaveVoiceResult::Failed);
}

}  // namespace
}  // namespace tamsor::test
