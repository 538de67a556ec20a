#include "libs/emodel/codec.h"

#include <algorithm>

namespace tamsor::emodel {
namespace {

// G.113 lists no robustness for several codecs. They get the lowest value that it gives for a codec
// with loss concealment.
constexpr double kUnlistedBpl = 10;

struct CodecRow {
    Codec codec;
    CodecImpairment impairment;
};

constexpr CodecRow kCodecs[] = {
    {Codec::G711, {0, 25.1}},          // With loss concealment, as receivers have today.
    {Codec::G722, {0, kUnlistedBpl}},  // Wide-band, so unimpaired on the narrow-band scale.
    {Codec::G7231At53, {19, kUnlistedBpl}},
    {Codec::G7231At63, {15, 16.1}},
    {Codec::G726At16, {50, kUnlistedBpl}},
    {Codec::G726At24, {25, kUnlistedBpl}},
    {Codec::G726At32, {7, kUnlistedBpl}},
    {Codec::G726At40, {2, kUnlistedBpl}},
    {Codec::G728, {7, kUnlistedBpl}},
    {Codec::G729, {11, 19}},  // Annex A with voice activity detection.
    {Codec::Gsm, {20, kUnlistedBpl}},
    {Codec::Qcelp, {21, kUnlistedBpl}},
};

}  // namespace

CodecImpairment GetCodecImpairment(Codec codec) {
    return std::ranges::find(kCodecs, codec, &CodecRow::codec)->impairment;
}

}  // namespace tamsor::emodel
