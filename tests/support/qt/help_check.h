#pragma once

#include <QString>

#include "tests/support/qt/scripted_prompts.h"

class QWidget;

namespace tamsor::test {

// Presses F1 in the window, and its Help button, each with the pointer over the window, and expects both
// to open the manual's own page titled so: a page of its own number, not the contents that stand in for a
// number the manual lacks. A window must have a Help button unless told otherwise.
void ExpectOwnHelpPage(QWidget& window, ScriptedPrompts& prompts, const QString& title,
                       bool helpButton = true);

}  // namespace tamsor::test
