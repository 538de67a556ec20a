#include "engine/calls/echo/real_dft.h"

#include <kiss_fft.h>

#include <algorithm>
#include <cstdlib>
#include <numbers>

namespace tamsor {
namespace {

// Over two hours of voice, the longest that a waveform holds.
constexpr std::size_t kMaxLength = std::size_t{1} << 26;

static_assert(sizeof(kiss_fft_cpx) == sizeof(std::complex<float>));

}  // namespace

bool CRealDft::Init(std::size_t length) {
    *this = CRealDft();
    if (length == 0 || length > kMaxLength) {
        return false;
    }
    // The FFT is quadratic in the largest prime factor of its length. Other lengths become a
    // convolution with a chirp (Bluestein), which may be padded to a length that suits it.
    const int count = static_cast<int>(length);
    const bool direct = kiss_fft_next_fast_size(count) == count;
    const int fftLength = direct ? count : kiss_fft_next_fast_size(2 * count - 1);
    plan_ = {kiss_fft_alloc(fftLength, /*inverse_fft=*/0, nullptr, nullptr), std::free};
    if (!plan_) {
        return false;
    }
    length_ = length;
    fftLength_ = static_cast<std::size_t>(fftLength);
    if (!direct) {
        PrepareChirp();
    }
    return true;
}

void CRealDft::PrepareChirp() {
    chirp_.resize(length_);
    Spectrum kernel(fftLength_);
    for (std::size_t i = 0; i < length_; ++i) {
        // Reducing the square first keeps the angle exact for long transforms.
        const double turns = static_cast<double>(i * i % (2 * length_)) / static_cast<double>(length_);
        chirp_[i] = std::polar(1.0, -std::numbers::pi * turns);
        kernel[i] = kernel[(fftLength_ - i) % fftLength_] = std::conj(chirp_[i]);
    }
    chirpSpectrum_ = Transform(kernel);
}

CRealDft::Spectrum CRealDft::Transform(const Spectrum& input) const {
    Spectrum output(fftLength_);
    kiss_fft(plan_.get(), reinterpret_cast<const kiss_fft_cpx*>(input.data()),
             reinterpret_cast<kiss_fft_cpx*>(output.data()));
    return output;
}

std::vector<float> CRealDft::Forward(std::span<const float> samples) const {
    if (!plan_) {
        return {};
    }
    Spectrum values(fftLength_);
    for (std::size_t i = 0; i < std::min(length_, samples.size()); ++i) {
        values[i] = chirp_.empty() ? std::complex<float>(samples[i]) : samples[i] * chirp_[i];
    }
    values = Transform(values);
    if (!chirp_.empty()) {
        // The forward transform of the conjugate stands in for the inverse; like the closing
        // multiplication by the chirp, the difference is only one of phase.
        for (std::size_t i = 0; i < fftLength_; ++i) {
            values[i] = std::conj(values[i] * chirpSpectrum_[i]) / static_cast<float>(fftLength_);
        }
        values = Transform(values);
    }
    std::vector<float> magnitudes((length_ + 1) / 2);
    for (std::size_t i = 0; i < magnitudes.size(); ++i) {
        magnitudes[i] = std::abs(values[i]);
    }
    return magnitudes;
}

}  // namespace tamsor
