/*
 * Counts the busy scopes of a tab and sets up its refresh, print and help commands; printing holds
 * a scope until RunPrintJob returns.
 */
#include "app/calls/window/call_page.h"

#include "app/views/common/print_job.h"
#include "app/views/common/view_commands.h"
#include "app/widgets/icons.h"

namespace tamsor {

CCallPage::BusyScope::BusyScope(CCallPage& page) : page_(page) {
    ++page_.busyScopes_;
}

CCallPage::BusyScope::~BusyScope() {
    // Scopes can nest, as when a page takes its own within the window's: the count goes 1, 2, 1,
    // 0, and only the step to 0 emits BecameIdle.
    if (--page_.busyScopes_ == 0) {
        emit page_.BecameIdle();
    }
}

CCallPage::CCallPage(int helpTopic, QWidget* parent)
    : QWidget(parent), helpTopic_(helpTopic), help_(AddHelpCommand(this, helpTopic)) {
    refresh_ =
        AddViewCommand(this, "refreshCallFrames", "Refresh Call Frames", [this] { emit RefreshRequested(); });
    refresh_->setIcon(LoadIcon("refresh"));
    print_ = AddViewCommand(this, "print", "Print", [this] {
        const BusyScope busy(*this);
        RunPrintJob(this, [this](const PrintSection& section) { PrintPages(section); });
    });
    print_->setIcon(LoadIcon("print"));
}

}  // namespace tamsor
