// How the user's ladder preferences reach a ladder, alike in the ladder view and in the call windows.
// Interface thread only.
#pragma once

#include <optional>

namespace tamsor {

class COrlLadderCtrl;

// A spacing the user chose stays as it is, whatever it is. While none is chosen, the ladder fits its spacing
// to its widest label, from the default up to the widest the user could choose, and narrower than the
// default only where the view would otherwise hide the second lifeline.
void ApplyLadderSpacing(COrlLadderCtrl& ladder, std::optional<int> chosen);

// The display font, the arrow size and the column spacing that the preferences hold now.
void ApplyLadderPreferences(COrlLadderCtrl& ladder);

}  // namespace tamsor
