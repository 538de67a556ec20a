// What the settings dialogs need to know of the running program, and what they ask of it. The main window
// fills it in; a field left empty answers "no" and does nothing. Interface thread only.
#pragma once

#include <functional>

namespace tamsor {

struct PreferencesHost {
    // A capture or a file operation is running.
    std::function<bool()> isDocumentBusy;
    // Saves the frames held now; false when that failed or the user cancelled.
    std::function<bool()> saveCurrentData;
    // Empties the frame list and every view.
    std::function<void()> clearAllFrames;
    // Rows in the frame list.
    std::function<int()> frameListRowCount;
    // Tells the open windows that a settings group they draw with was saved.
    std::function<void()> decodePrefsChanged;
    std::function<void()> ladderPrefsChanged;
    std::function<void()> callPrefsChanged;
};

}  // namespace tamsor
