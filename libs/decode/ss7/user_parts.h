// The user parts of MTP level 3: ISUP, TUP, and MTP's own network management and link tests.
#pragma once

#include "libs/decode/ss7/mtp.h"

namespace tamsor::decode {

// What comes after the routing label.
struct MtpLabel {
    Ss7Variant variant = Ss7Variant::Itu;
    // The label's signalling link selection, which TUP extends into its circuit code.
    std::uint8_t sls = 0;
};

// From the circuit identification code on. Records IsupMessageType and the rest.
void ParseIsup(Sink& sink, ByteCursor message, Ss7Variant variant);
// An ISUP message from its message type on, as SIP-T carries it; for the body table of SIP.
void ParseIsupBody(Context& context, ByteCursor body);

void ParseTup(Sink& sink, ByteCursor message, const MtpLabel& label);
void ParseNetworkManagement(Sink& sink, ByteCursor message, Ss7Variant variant);
void ParseLinkTest(Sink& sink, ByteCursor message);

}  // namespace tamsor::decode
