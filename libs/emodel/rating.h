#pragma once

// The E-model of ITU-T G.107: from the parameters of a narrow-band connection to its transmission
// rating R and the opinion scores that follow from it. Pure functions; any thread.

namespace tamsor::emodel {

// Named by the symbols of the Recommendation, with its default values.
struct Parameters {
    double slr = 8;     // Send loudness rating, dB.
    double rlr = 2;     // Receive loudness rating, dB.
    double stmr = 15;   // Sidetone masking rating, dB.
    double ds = 3;      // D-value of the telephone, send side.
    double dr = 3;      // D-value of the telephone, receive side.
    double telr = 65;   // Talker echo loudness rating, dB.
    double wepl = 110;  // Weighted echo path loss, dB.
    double t = 0;       // Mean one-way delay of the echo path, ms.
    double tr = 0;      // Round-trip delay in a 4-wire loop, ms.
    double ta = 0;      // Absolute delay in echo-free connections, ms.
    double qdu = 1;     // Quantization distortion units.
    double ie = 0;      // Equipment impairment factor.
    double bpl = 4.3;   // Packet-loss robustness factor.
    double ppl = 0;     // Packet-loss probability, percent.
    double burstR = 1;  // Burst ratio; 1 is random loss.
    double nc = -70;    // Circuit noise referred to the 0 dBr point, dBm0p.
    double nfor = -64;  // Noise floor at the receive side, dBmp.
    double ps = 35;     // Room noise at the send side, dB(A).
    double pr = 35;     // Room noise at the receive side, dB(A).
    double a = 0;       // Advantage factor.
};

// 93.2 for the defaults. Never negative, and 0 for parameters outside the model's domain.
double ComputeRating(const Parameters& parameters);

// Conversational opinion score, 1 to 4.5 (G.107 Annex B).
double RatingToMos(double rating);

// The same on the scale of Japanese listeners (TTC JJ-201.01), kept within 1 to 4.5 as well.
double RatingToJapaneseMos(double rating);

}  // namespace tamsor::emodel
