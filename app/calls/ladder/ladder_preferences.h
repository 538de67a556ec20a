// How the user's ladder preferences reach a ladder, alike in the ladder view and in the call windows.
// Interface thread only.
#pragma once

#include <QFont>
#include <optional>

#include "app/settings/store/display_prefs.h"

namespace tamsor {

class COrlLadderCtrl;

// The spacing that a ladder drawn in `drawn` with arrowheads of `arrowSize` gets: a spacing the user chose
// stays as it is, whatever it is; while none is chosen, the default widens as far as the font actually drawn
// needs to keep a long label between its lifelines.
int LadderSpacing(std::optional<int> chosen, int arrowSize, const QFont& drawn);

// The display font, the arrow size and the column spacing that the preferences hold now.
void ApplyLadderPreferences(COrlLadderCtrl& ladder);

}  // namespace tamsor
