#pragma once

// What each speech codec costs in the E-model, after ITU-T G.113 Appendix I. Any thread.

namespace tamsor::emodel {

enum class Codec {
    G711,
    G722,
    G7231At53,
    G7231At63,
    G726At16,
    G726At24,
    G726At32,
    G726At40,
    G728,
    G729,
    Gsm,
    Qcelp,
};

struct CodecImpairment {
    double ie;   // Equipment impairment factor.
    double bpl;  // Packet-loss robustness factor.
};

CodecImpairment GetCodecImpairment(Codec codec);

}  // namespace tamsor::emodel
