#pragma once

#include <complex>
#include <memory>
#include <span>
#include <vector>

struct kiss_fft_state;

namespace tamsor {

// The unscaled discrete Fourier transform of real samples, in O(N log N) for any length N. One
// thread at a time.
class CRealDft {
public:
    // False for a length of 0 and for one that is too long to transform.
    bool Init(std::size_t length);

    // The magnitudes of the first (N + 1) / 2 bins. Shorter input is padded with zeros. Empty
    // without a successful Init.
    std::vector<float> Forward(std::span<const float> samples) const;

private:
    using Spectrum = std::vector<std::complex<float>>;

    void PrepareChirp();
    Spectrum Transform(const Spectrum& input) const;

    std::size_t length_ = 0;
    std::size_t fftLength_ = 0;
    std::unique_ptr<kiss_fft_state, void (*)(void*)> plan_{nullptr, nullptr};

    // Empty when the length has only small factors, which the FFT takes directly.
    Spectrum chirp_;
    Spectrum chirpSpectrum_;
};

}  // namespace tamsor
