#pragma once

// The way from any window to the manual. Interface thread only.

#include <functional>

namespace tamsor {

enum class HelpPage { Contents, Index, Search, Topic };

struct HelpRequest {
    HelpPage page = HelpPage::Contents;
    int context = 0;  // the topic's number, for HelpPage::Topic
};

// Opens the topic with that context number.
void ShowHelp(int context);
void ShowHelp(HelpPage page);

// Names what shows the manual, and returns what did before.
using HelpViewer = std::function<void(const HelpRequest&)>;
HelpViewer SetHelpViewer(HelpViewer viewer);

}  // namespace tamsor
