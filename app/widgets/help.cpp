#include "app/widgets/help.h"

#include <utility>

namespace tamsor {
namespace {

HelpViewer currentViewer;

void Show(const HelpRequest& request) {
    if (currentViewer) {
        currentViewer(request);
    }
}

}  // namespace

void ShowHelp(int context) {
    Show({HelpPage::Topic, context});
}

void ShowHelp(HelpPage page) {
    Show({page});
}

HelpViewer SetHelpViewer(HelpViewer viewer) {
    return std::exchange(currentViewer, std::move(viewer));
}

}  // namespace tamsor
