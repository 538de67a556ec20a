#include "engine/calls/echo/echo_measurement.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/calls/echo/real_dft.h"

namespace tamsor {
namespace {

constexpr std::size_t kNyquistHz = 4000;
constexpr std::size_t kBandLowHz = 300;
constexpr std::size_t kBandHighHz = 3400;
constexpr double kSmallestEcho = 1e-8;

// Makes the integral over the band 0 dB for an echo as loud as its source (ITU-T G.122).
constexpr double kBandNormalizationDb = 3.24;

struct Band {
    std::size_t begin;
    std::size_t end;
};

Band GetTelephoneBand(std::size_t bins) {
    // Bin 0 has no place on a logarithmic axis; only windows of a few samples would reach it.
    const std::size_t begin = std::max<std::size_t>(bins * kBandLowHz / kNyquistHz, 1);
    return {begin, std::max(begin, bins * kBandHighHz / kNyquistHz)};
}

std::uint64_t SumOfLevels(std::span<const std::int16_t> samples) {
    std::uint64_t sum = 0;
    for (const int sample : samples) {
        sum += static_cast<std::uint64_t>(std::abs(sample));
    }
    return sum;
}

std::vector<float> GetMagnitudes(const CRealDft& dft, std::span<const std::int16_t> samples) {
    return dft.Forward(std::vector<float>(samples.begin(), samples.end()));
}

void SuppressWeakBins(std::span<float> magnitudes, int thresholdPercent) {
    if (magnitudes.empty()) {
        return;
    }
    const double strongest = std::ranges::max(magnitudes);
    for (float& magnitude : magnitudes) {
        if (magnitude * 100.0 < thresholdPercent * strongest) {
            magnitude = 0;
        }
    }
}

// Twice the area under the power ratio over log frequency, across the bins that can hold an echo.
double IntegratePowerRatio(std::span<const float> incident, std::span<const float> echo, Band band) {
    double area = 0;
    std::size_t previousBin = band.begin;
    double previousRatio = 0;
    for (std::size_t bin = band.begin; bin < band.end; ++bin) {
        if (incident[bin] == 0 || echo[bin] < kSmallestEcho || echo[bin] > incident[bin]) {
            continue;
        }
        const double ratio = std::pow(static_cast<double>(echo[bin]) / incident[bin], 2);
        const double width = std::log10(static_cast<double>(bin) / static_cast<double>(previousBin));
        area += width * (previousRatio + ratio);
        previousRatio = ratio;
        previousBin = bin;
    }
    return area;
}

}  // namespace

EchoResult CEchoMeasurement::Measure(std::span<const std::int16_t> first,
                                     std::span<const std::int16_t> second) const {
    EchoResult result;
    result.swapped = SumOfLevels(first) < SumOfLevels(second);

    CRealDft dft;
    if (!dft.Init(std::max(first.size(), second.size()))) {
        result.message = "Error in calculating DFT";
        return result;
    }
    std::vector<float> incident = GetMagnitudes(dft, result.swapped ? second : first);
    const std::vector<float> echo = GetMagnitudes(dft, result.swapped ? first : second);

    const Band band = GetTelephoneBand(incident.size());
    SuppressWeakBins(std::span(incident).subspan(band.begin, band.end - band.begin), threshold);
    const double area = IntegratePowerRatio(incident, echo, band);
    if (area > 0) {
        result.decibels = static_cast<float>(slr + rlr + kBandNormalizationDb - 10 * std::log10(area));
    } else {
        result.message = "There is no measurable echo present";
    }
    return result;
}

}  // namespace tamsor
