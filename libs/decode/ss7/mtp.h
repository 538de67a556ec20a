// SS7 signalling links: MTP level 2 signal units, the MTP level 3 routing label, and the user parts that
// ride on it. The four variants differ in their point codes and circuit codes.
#pragma once

#include <cstdint>

#include "libs/decode/context.h"

namespace tamsor::decode {

enum class Ss7Variant { Ansi, Itu, Japan, China };

// The variant that a TDM mode names; ITU for any other mode.
Ss7Variant Ss7VariantOf(std::uint32_t mode);

// A signal unit without its flags and check sequence. Records Ss7Lssu or Ss7Msu and what follows.
void ParseMtp2(Context& context, ByteCursor unit);

// The service information octet, the routing label and the user part of a message signal unit.
void ParseMtp3(Sink& sink, ByteCursor message, Ss7Variant variant);

}  // namespace tamsor::decode
