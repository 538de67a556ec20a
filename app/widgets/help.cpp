/*
 * Passes requests for help to the viewer last set with SetHelpViewer and drops them while none is
 * set; it also limits how often help for a window is answered.
 */
#include "app/widgets/help.h"

#include <QCursor>
#include <QWidget>
#include <chrono>
#include <utility>

namespace tamsor {
namespace {

HelpViewer currentViewer;
std::chrono::seconds lastRequest{0};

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

void ShowWindowHelp(const QWidget& window, int context) {
    using namespace std::chrono;
    const auto now = duration_cast<seconds>(system_clock::now().time_since_epoch());
    // Both times are whole seconds: after a request at second 10, the next one is refused at 11
    // and answered at 12.
    const bool answer = window.frameGeometry().contains(QCursor::pos()) && now > lastRequest + seconds(1);
    lastRequest = now;
    if (answer) {
        ShowHelp(context);
    }
}

void ForgetLastHelpRequest() {
    lastRequest = std::chrono::seconds{0};
}

HelpViewer SetHelpViewer(HelpViewer viewer) {
    return std::exchange(currentViewer, std::move(viewer));
}

}  // namespace tamsor
