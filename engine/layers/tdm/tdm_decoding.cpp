/*
 * Finds how the frames of a TDM link are decoded by comparing its link-type name, exactly and in
 * table order, with a few constant rows.
 */
#include "engine/layers/tdm/tdm_decoding.h"

#include "libs/decode/q921/lapd.h"

namespace tamsor {
namespace {

using decode::TdmMode;

constexpr std::uint32_t ModeOf(TdmMode mode) {
    return static_cast<std::uint32_t>(mode);
}

// Q.921 has to stay the first row, because the lookup falls back to row 0. The three rows that
// share the decoder name Q.703 differ in mode.
constexpr TdmDecoding kTdmDecodings[] = {
    {"Q.921", "Q.921", ModeOf(TdmMode::Q921), TdmBuilder::Isdn},
    {"MTP2", "MTP2", ModeOf(TdmMode::Mtp2Ansi), TdmBuilder::Ss7},
    {"Q.703", "Q.703", ModeOf(TdmMode::Mtp2Itu), TdmBuilder::Ss7},
    {"Q.703_JNTT", "Q.703", ModeOf(TdmMode::Mtp2Japan), TdmBuilder::Ss7},
    {"Q.703_CHINA", "Q.703", ModeOf(TdmMode::Mtp2China), TdmBuilder::Ss7},
    {"QSIG", "Q.921", ModeOf(TdmMode::Q921Qsig), TdmBuilder::Isdn},
};

}  // namespace

const TdmDecoding& FindTdmDecoding(std::string_view linkType) {
    for (const TdmDecoding& row : kTdmDecodings) {
        if (row.linkType == linkType) {
            return row;
        }
    }
    return kTdmDecodings[0];
}

}  // namespace tamsor
