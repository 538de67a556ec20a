#pragma once

// The way from any window to the manual. Interface thread only.

#include <functional>

class QWidget;

namespace tamsor {

enum class HelpPage { Contents, Index, Search, Topic };

struct HelpRequest {
    HelpPage page = HelpPage::Contents;
    int context = 0;  // the topic's number, for HelpPage::Topic
};

// Opens the topic with that context number.
void ShowHelp(int context);
void ShowHelp(HelpPage page);

// Help asked for from a window of the capture and board set-up: only while the cursor is over the
// window, and only when more than a second has passed since the last such request, which counts
// whether it was answered or not. Shared by all of those windows.
void ShowWindowHelp(const QWidget& window, int context);
// Forgets when help was last asked for, so that the next request is answered however soon it comes.
void ForgetLastHelpRequest();

// Names what shows the manual, and returns what did before.
using HelpViewer = std::function<void(const HelpRequest&)>;
HelpViewer SetHelpViewer(HelpViewer viewer);

}  // namespace tamsor
