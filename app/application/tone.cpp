/*
 * Computes a mono 16-bit sine wave in memory and lets the default audio output read it from a
 * buffer. The sink is the buffer's parent and deletes itself by timer, so nothing is kept between
 * calls.
 */
#include "app/application/tone.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QTimer>
#include <cmath>
#include <numbers>
#include <vector>

namespace tamsor {
namespace {

constexpr int kSampleRate = 48000;
constexpr double kAmplitude = 9000;
constexpr int kDrainMs = 500;

QByteArray SineWave(int hertz, int milliseconds) {
    // 48 samples for each millisecond: 100 ms give 4800 samples, or 9600 bytes.
    std::vector<qint16> samples(static_cast<std::size_t>(kSampleRate / 1000 * milliseconds));
    const double step = 2 * std::numbers::pi * hertz / kSampleRate;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<qint16>(kAmplitude * std::sin(step * static_cast<double>(i)));
    }
    // The array copies the bytes, so the vector may go on return.
    return QByteArray(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(qint16));
}

}  // namespace

void PlayTone(int hertz, int milliseconds, QObject* owner) {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        QApplication::beep();
        return;
    }
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);

    auto* sink = new QAudioSink(device, format, owner);
    auto* wave = new QBuffer(sink);
    wave->setData(SineWave(hertz, milliseconds));
    wave->open(QIODevice::ReadOnly);
    sink->start(wave);
    // The extra half second lets the device play out what it still holds. With the sink as
    // context, the timer does nothing once the owner has deleted it.
    QTimer::singleShot(milliseconds + kDrainMs, sink, &QObject::deleteLater);
}

}  // namespace tamsor
