// The sound server's device behind IVoiceSink. The device pulls at its own pace; a short timer keeps it fed
// and tells, from the time it has processed, which chunks have been heard.

#include <QAudioSink>
#include <QMediaDevices>
#include <QTimer>
#include <deque>

#include "app/calls/media/voice_player.h"

namespace tamsor {
namespace {

constexpr int kFeedIntervalMs = 10;
constexpr qint64 kMicrosecondsPerSecond = 1'000'000;

class CAudioSink final : public IVoiceSink {
public:
    bool Open() override {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        QAudioFormat format;
        format.setSampleRate(static_cast<int>(kVoiceSampleRate));
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        if (device.isNull() || !device.isFormatSupported(format)) {
            return false;
        }
        sink_ = std::make_unique<QAudioSink>(device, format);
        output_ = sink_->start();
        if (!output_ || sink_->error() != QAudio::NoError) {
            sink_.reset();
            return false;
        }
        QObject::connect(&timer_, &QTimer::timeout, [this] { Feed(); });
        timer_.start(kFeedIntervalMs);
        return true;
    }

    void Queue(std::span<const std::uint8_t> chunk) override {
        pending_.push_back(chunk);
        queuedEnd_ += chunk.size();
        ends_.push_back(queuedEnd_);
    }

    void Pause() override {
        if (sink_) {
            sink_->suspend();
        }
    }

    void Resume() override {
        if (sink_) {
            sink_->resume();
        }
    }

    void Close() override {
        timer_.stop();
        timer_.disconnect();
        if (sink_) {
            sink_->stop();
        }
        pending_.clear();
        ends_.clear();
    }

private:
    void Feed() {
        while (!pending_.empty() && sink_->bytesFree() > 0) {
            std::span<const std::uint8_t>& chunk = pending_.front();
            const qint64 written = output_->write(reinterpret_cast<const char*>(chunk.data()),
                                                  std::min<qint64>(sink_->bytesFree(), chunk.size()));
            if (written <= 0) {
                break;
            }
            chunk = chunk.subspan(static_cast<std::size_t>(written));
            if (chunk.empty()) {
                pending_.pop_front();
            }
        }
        // What the device has played, less what it still buffers, is what has been heard.
        const qint64 heard =
            sink_->processedUSecs() * kVoiceSampleRate * kVoiceBytesPerSample / kMicrosecondsPerSecond;
        const bool drained = pending_.empty() && sink_->state() == QAudio::IdleState;
        while (!ends_.empty() && (static_cast<qint64>(ends_.front()) <= heard || drained)) {
            const std::size_t end = ends_.front();
            ends_.pop_front();
            const std::size_t bytes = end - reported_;
            reported_ = end;
            if (onPlayed) {
                onPlayed(bytes);  // may close this sink
            }
            if (!timer_.isActive()) {
                return;
            }
        }
    }

    std::unique_ptr<QAudioSink> sink_;
    QIODevice* output_ = nullptr;
    QTimer timer_;
    std::deque<std::span<const std::uint8_t>> pending_;
    std::deque<std::size_t> ends_;
    std::size_t queuedEnd_ = 0;
    std::size_t reported_ = 0;
};

}  // namespace

std::unique_ptr<IVoiceSink> CreateAudioSink() {
    return std::make_unique<CAudioSink>();
}

}  // namespace tamsor
