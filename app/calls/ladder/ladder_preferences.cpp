#include "app/calls/ladder/ladder_preferences.h"

#include "app/settings/store/tsq_preference_manager.h"
#include "app/widgets/qt_conversions.h"
#include "controls/ladder/orl_ladder_ctrl.h"

namespace tamsor {

void ApplyLadderPreferences(COrlLadderCtrl& ladder) {
    const LadderControlSettings& settings = thePreferences().ladderControl;
    ladder.SetDisplayFont(ToQString(settings.font), settings.fontSize);
    ladder.SetArrowScale(static_cast<float>(settings.arrowSize));
    ladder.SetColumnWidth(settings.ladderSpacing);
}

}  // namespace tamsor
