// Fields that recur throughout the catalogue. The messages do not all spell them alike, so some take
// their name as an argument.
#pragma once

#include "extensions/sccp/wire/layout.h"

namespace tamsor::sccp {

CSccpField CallReference(std::string_view name = "Call Reference");
CSccpField LineInstance(std::string_view name = "Line Instance");
CSccpField ConferenceId(std::string_view name = "Conference ID");
CSccpField PassThruPartyId(std::string_view name = "Pass Thru Party ID");

// The last word of a media qualifier, which only G.723.1 uses.
LayoutNode G723BitRateOrUnused();

// A block of application data, and the field that gives its length.
CSccpField DataLength();
CSccpField SizedData(std::string_view name);

}  // namespace tamsor::sccp
