// The tone of a trigger's beep action. Interface thread only.
#pragma once

class QObject;

namespace tamsor {

// Returns at once; the tone ends early with its owner. Without a sound device the system bell rings.
void PlayTone(int hertz, int milliseconds, QObject* owner);

}  // namespace tamsor
