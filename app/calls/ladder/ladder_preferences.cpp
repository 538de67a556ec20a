/*
 * Pushes the stored font, arrow size and column spacing into a ladder; the spacing step either
 * pins a width or lets the ladder fit one.
 */
#include "app/calls/ladder/ladder_preferences.h"

#include "app/settings/store/tsq_preference_manager.h"
#include "app/widgets/qt_conversions.h"
#include "controls/ladder/orl_ladder_ctrl.h"

namespace tamsor {

void ApplyLadderSpacing(COrlLadderCtrl& ladder, std::optional<int> chosen) {
    if (chosen) {
        ladder.SetColumnWidth(*chosen);
    } else {
        ladder.FitColumnWidth({.narrowest = CLadderControlPrefs::kNarrowestSpacing,
                               .usual = LadderControlSettings().ladderSpacing,
                               .widest = CLadderControlPrefs::kWidestSpacing});
    }
}

void ApplyLadderPreferences(COrlLadderCtrl& ladder) {
    const CLadderControlPrefs& settings = thePreferences().ladderControl;
    ladder.SetDisplayFont(ToQString(settings.font), settings.fontSize);
    ladder.SetArrowScale(static_cast<float>(settings.arrowSize));
    // The spacing goes last, once the font is set, because a fitted width depends on how wide the
    // labels are in it.
    ApplyLadderSpacing(ladder, settings.ChosenSpacing());
}

}  // namespace tamsor
