// How the user's ladder preferences reach a ladder, alike in the ladder view and in the call windows.
// Interface thread only.
#pragma once

namespace tamsor {

class COrlLadderCtrl;

// The display font, the arrow size and the column spacing that the preferences hold now.
void ApplyLadderPreferences(COrlLadderCtrl& ladder);

}  // namespace tamsor
