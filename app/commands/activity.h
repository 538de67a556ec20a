// What the document is busy with, and which commands that allows.
#pragma once

namespace tamsor {

enum class Activity {
    Idle,
    Capturing,
    // A load, a merge or an import.
    Loading,
    // A re-decode. The stored frames are in transit, so it is never cut short.
    Reprocessing,
};

enum class EnabledWhen { Always, Idle, Stoppable, NoFileOperation };

constexpr bool IsFileOperation(Activity activity) {
    return activity == Activity::Loading || activity == Activity::Reprocessing;
}

constexpr bool Allows(Activity activity, EnabledWhen rule) {
    switch (rule) {
    case EnabledWhen::Idle:
        return activity == Activity::Idle;
    case EnabledWhen::Stoppable:
        return activity == Activity::Capturing || activity == Activity::Loading;
    case EnabledWhen::NoFileOperation:
        return !IsFileOperation(activity);
    case EnabledWhen::Always:
        break;
    }
    return true;
}

}  // namespace tamsor
