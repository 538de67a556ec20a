#include "app/calls/ladder/ladder_preferences.h"

#include <algorithm>

#include "app/settings/store/tsq_preference_manager.h"
#include "app/widgets/qt_conversions.h"
#include "controls/ladder/ladder_layout.h"
#include "controls/ladder/orl_ladder_ctrl.h"

namespace tamsor {

namespace {

// A long label of an everyday call, which the default spacing leaves room for.
constexpr char kRoomyLabel[] = "SIP->183 Session Progress";
constexpr int kWidestDefaultSpacing = 250;

}  // namespace

int LadderSpacing(std::optional<int> chosen, int arrowSize, const QFont& drawn) {
    if (chosen) {
        return *chosen;
    }
    const LadderControlSettings defaults;
    // The default was chosen for the stored font; the font that stands in for it may draw wider.
    return std::clamp(LadderLayout::ColumnWidthFor(drawn, kRoomyLabel, arrowSize), defaults.ladderSpacing,
                      kWidestDefaultSpacing);
}

void ApplyLadderPreferences(COrlLadderCtrl& ladder) {
    const CLadderControlPrefs& settings = thePreferences().ladderControl;
    ladder.SetDisplayFont(ToQString(settings.font), settings.fontSize);
    ladder.SetArrowScale(static_cast<float>(settings.arrowSize));
    ladder.SetColumnWidth(
        LadderSpacing(settings.ChosenSpacing(), settings.arrowSize, ladder.GetDisplayFont()));
}

}  // namespace tamsor
