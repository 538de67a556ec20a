// Loading voice files into the graph, and handing samples out for echo measurement.
#include <QFile>
#include <QPointer>
#include <QtEndian>

#include "controls/graph/jw_graph_ctrl.h"

namespace tamsor {

namespace {

// Counted in samples. A file of 50000 is read as 20000, 20000 and 10000; SetPCMFileExt reports
// progress at 20000 and 40000, and the last stretch ends its loop without a report.
constexpr qint64 kProgressInterval = 20000;
constexpr QColor kVoiceColor(0, 255, 0);

// A file of raw samples, read a stretch at a time.
class VoiceFile {
public:
    VoiceFile(const QString& name, int blockAlign, int bitsPerSample) : file_(name), sampleSize_(blockAlign) {
        // An unsupported format or a file that does not open leaves `count_` at 0, so IsEmpty()
        // covers these failures as well. Testing the format first also keeps a `blockAlign` of
        // zero from reaching the division below.
        const bool supported = (bitsPerSample == 8 || bitsPerSample == 16) && blockAlign == bitsPerSample / 8;
        if (supported && file_.open(QIODevice::ReadOnly)) {
            // Division drops an incomplete sample at the end: 5 bytes of 16-bit data hold 2
            // samples. The cap keeps positions within int, the type in which progress is reported.
            count_ = std::min<qint64>(file_.size() / blockAlign, std::numeric_limits<int>::max());
            samples_.reserve(count_);
        }
    }

    bool IsEmpty() const { return count_ == 0; }
    qint64 Position() const { return std::ssize(samples_); }

    // True while there are samples after this stretch.
    bool ReadStretch() {
        const qint64 wanted = std::min(kProgressInterval, count_ - Position());
        const QByteArray bytes = file_.read(wanted * sampleSize_);
        const qint64 count = bytes.size() / sampleSize_;
        // Position() is the size of `samples_`, so it has to be read before the resize to mark
        // where the new stretch goes.
        const qint64 start = Position();
        samples_.resize(start + count);
        if (sampleSize_ == sizeof(qint16)) {
            qFromLittleEndian<qint16>(bytes.constData(), count, samples_.data() + start);
        } else {
            std::copy_n(reinterpret_cast<const qint8*>(bytes.constData()), count, samples_.data() + start);
        }
        return count == wanted && Position() < count_;
    }

    std::vector<qint16> TakeAll() {
        while (Position() < count_ && ReadStretch()) {
        }
        // The vector is moved out, so Position() no longer tells how much was read; callers that
        // need the count must ask beforehand.
        return std::move(samples_);
    }

private:
    QFile file_;
    int sampleSize_;
    qint64 count_ = 0;
    std::vector<qint16> samples_;
};

// With initial 0, boundaries {100, 250}, values {5, 9} and a count of 200, the result is 0 from
// index 0 and 5 from index 100; 250 lies past the end. Boundaries must ascend, since SetFrom lets
// a start that is not after the last one overwrite that step's value. Entries without a partner in
// the other list are ignored.
template <class T>
StepSeries<T> ToSteps(T initial, const std::vector<int>& boundaries, const std::vector<T>& values,
                      qint64 count) {
    StepSeries<T> steps;
    steps.SetFrom(0, initial);
    for (std::size_t i = 0; i < std::min(boundaries.size(), values.size()); ++i) {
        if (boundaries[i] < count) {
            steps.SetFrom(boundaries[i], values[i]);
        }
    }
    steps.ShrinkToFit();
    return steps;
}

}  // namespace

void CJwGraphCtrl::SetPCMFile(const QString& fileName, int blockAlign, int bitsPerSample) {
    VoiceFile file(fileName, blockAlign, bitsPerSample);
    if (!file.IsEmpty()) {
        LoadVoice(file.TakeAll(), {});
    }
}

void CJwGraphCtrl::SetPCMFileExt(const QString& fileName, int blockAlign, int bitsPerSample) {
    VoiceFile file(fileName, blockAlign, bitsPerSample);
    if (file.IsEmpty()) {
        return;
    }
    if (bitsPerSample == 8) {
        LoadVoice(file.TakeAll(), {});
        model_.jitter.axisLimit = 0;
    } else {
        // A receiver that shows progress runs the event loop, in which the window may be closed.
        const QPointer<CJwGraphCtrl> self(this);
        // Asked before reading, because the answers gather in `transitions_` (SetJitter adds to
        // it), which the loading below uses up.
        emit GetFrameProperties(0);
        while (self && file.ReadStretch()) {
            emit PCMLoadProgress(static_cast<int>(file.Position()));
        }
        // The last signal may also have ended the graph's life, and from here on members are used.
        // `file` is a local, so the loop could use it regardless.
        if (!self) {
            return;
        }
        const qint64 count = file.Position();
        // Rounds up, so a single sample beyond a whole second counts as another second.
        lengthInSeconds_ = static_cast<int>((count + kGraphSamplesPerSecond - 1) / kGraphSamplesPerSecond);
        LoadVoice(file.TakeAll(),
                  ToSteps(defaultColor_.rgb(), transitions_.stateBoundaries, transitions_.colors, count));
        LoadJitter(count);
        // They described this file alone; the next one asks for its own.
        transitions_ = {};
    }
    for (CGraphDataSet& set : model_.sets) {
        set.SetDrawStyle(CGraphDataSet::DrawStyle::Window);
    }
}

void CJwGraphCtrl::SetJitter(int jitter) {
    // A negative value marks jitter as absent and adds nothing to the list. Other values are kept
    // in call order, since ToSteps pairs them with `jitterBoundaries` by index.
    model_.jitter.present = jitter >= 0;
    if (model_.jitter.present) {
        transitions_.jitters.push_back(jitter);
    }
}

std::span<const qint16> CJwGraphCtrl::MeasureEcho(float startSeconds, float endSeconds) {
    const CGraphDataSet* set = model_.Set(0);
    if (!set) {
        return {};
    }
    const auto samplesIn = [count = set->Count()](double seconds) {
        // The limit is applied before the conversion, so a huge time cannot overflow. Negative
        // times give 0, and so an end before the start gives an empty result.
        return seconds > 0 ? static_cast<qint64>(std::min<double>(seconds * kGraphSamplesPerSecond, count))
                           : 0;
    };
    const qint64 first = samplesIn(startSeconds);
    // The returned span views this member, so it holds only until the next call resizes or refills
    // it.
    echo_.resize(samplesIn(double{endSeconds} - startSeconds));
    for (qint64 i = 0; i < std::ssize(echo_); ++i) {
        // Past the end the last sample repeats: with 100 samples, a start at 90 and a length of
        // 20, indexes 90 to 99 are followed by ten more copies of 99.
        echo_[i] = static_cast<qint16>(set->PointAt(std::min(first + i, set->Count() - 1)).y);
    }
    return echo_;
}

void CJwGraphCtrl::LoadVoice(std::vector<qint16> samples, const StepSeries<QRgb>& colors) {
    CGraphDataSet& set = *SetForWriting(0);
    // Taken before appending, so the limits below reflect the new samples alone. The minimum of 1
    // keeps the vertical limit positive for pure silence.
    const qint64 first = set.Count();
    set.AppendSamples(std::move(samples), colors);
    set.color = kVoiceColor;
    SetLimits64(set.Count() - first, std::max<qint64>(set.LargestMagnitude(first), 1));
    SetTicMarks({.countX = 0, .countY = 1, .labelEveryX = 1, .labelEveryY = 1});
}

void CJwGraphCtrl::LoadJitter(qint64 sampleCount) {
    GraphJitter& jitter = model_.jitter;
    jitter.axisLimit = 0;
    if (!jitter.present) {
        return;
    }
    CGraphDataSet& set = *SetForWriting(GraphJitter::kSet);
    const qint64 first = set.Count();
    set.AppendSteps(ToSteps<qint64>(0, transitions_.jitterBoundaries, transitions_.jitters, sampleCount),
                    sampleCount);
    if (const qint64 largest = set.LargestMagnitude(first); largest > 0) {
        // With `useMax` and a `max` of 50, a largest value of 30 gives 50 and one of 80 gives 80,
        // so the trace is not cut off. A trace of zeros leaves the limit at 0.
        jitter.axisLimit = jitter.useMax ? std::max<qint64>(jitter.max, largest) : largest;
        set.limitY = jitter.axisLimit;
    }
}

}  // namespace tamsor
