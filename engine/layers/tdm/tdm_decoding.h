// How the frames of each kind of TDM link are decoded: the name and mode given to the decoder, and the
// builder of their layer. Shared by the decode worker and the detail views; constant.
#pragma once

#include <cstdint>
#include <string_view>

namespace tamsor {

enum class TdmBuilder { Isdn, Ss7 };

struct TdmDecoding {
    std::string_view linkType;
    std::string_view decoderName;
    std::uint32_t mode;
    TdmBuilder builder;
};

// The row of a TDM frame's link-type name; a name that no row has is read as Q.921.
const TdmDecoding& FindTdmDecoding(std::string_view linkType);

}  // namespace tamsor
