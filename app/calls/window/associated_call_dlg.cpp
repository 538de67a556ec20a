#include "app/calls/window/associated_call_dlg.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/calls/media/stream_graphs_dlg.h"
#include "app/calls/window/media_page.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "app/widgets/framed_tab_wnd.h"
#include "app/widgets/help.h"
#include "app/widgets/help_topics.h"
#include "app/widgets/icons.h"
#include "app/widgets/qt_conversions.h"

namespace tamsor {
namespace {

constexpr char kCallTab[] = "Associated Call";
constexpr char kMediaTab[] = "Media";
constexpr char kFaxTab[] = "Fax";
constexpr int kFaxHelpTopic = help::Fax;
// The size is saved once the user has stopped dragging.
constexpr int kSizeSaveDelayMs = 500;
constexpr int kCascadeStep = 30;

}  // namespace

CAssociatedCallDlg::CAssociatedCallDlg(FrameItemKey call, CFrameView* frameList,
                                       CSingleCallDlg::PeerList peers, QWidget* owner, VoiceSinkFactory sinks)
    : QWidget(owner, Qt::Window),
      key_(call),
      tabs_(new CFramedTabWnd(this)),
      single_(new CSingleCallDlg(call, frameList, std::move(peers), nullptr)),
      media_(new CMediaPage(frameList, this, std::move(sinks))),
      fax_(new CFaxMetricsWnd(this, kFaxHelpTopic)) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Owned by the window while they are no tabs.
    media_->hide();
    fax_->hide();
    setWindowIcon(LoadIcon("call-flow"));
    tabs_->setTabPosition(QTabWidget::South);
    tabs_->setDocumentMode(true);
    tabs_->addTab(single_, kCallTab);
    tabs_->tabBar()->setAutoHide(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_);

    setWindowTitle(ToWindowTitle(single_->GetTitle()));
    connect(single_, &CSingleCallDlg::CaptionChanged, this,
            [this](const QString& caption) { setWindowTitle(ToWindowTitle(caption)); });
    connect(single_, &CSingleCallDlg::CallBuilt, this, &CAssociatedCallDlg::OnCallBuilt);
    connect(single_, &CSingleCallDlg::HelpRequested, this, &CAssociatedCallDlg::ShowContextHelp);
    connect(media_, &CMediaPage::HelpRequested, this, &CAssociatedCallDlg::ShowContextHelp);
    connect(media_, &CCallPage::RefreshRequested, this, &CAssociatedCallDlg::Refresh);
    connect(media_, &CMediaPage::MediaBuildRequested, this, &CAssociatedCallDlg::RequestMediaBuild);
    connect(media_, &CCallPage::BecameIdle, this, [this] {
        if (std::exchange(closeDeferred_, false)) {
            close();
        } else if (std::exchange(refreshDeferred_, false)) {
            // A refresh builds from the settings of now, which takes in any change of them.
            preferencesDeferred_ = false;
            Refresh();
        } else if (std::exchange(preferencesDeferred_, false)) {
            ApplyCallPreferences();
        }
    });
    connect(tabs_, &QTabWidget::currentChanged, this, &CAssociatedCallDlg::OnTabChanged);

    const CLadderControlPrefs& prefs = thePreferences().ladderControl;
    resize(prefs.singleCallWidth, prefs.singleCallHeight);
    sizeSaver_.setSingleShot(true);
    sizeSaver_.setInterval(kSizeSaveDelayMs);
    connect(&sizeSaver_, &QTimer::timeout, this, [this] {
        if (!isVisible() || isMaximized() || isMinimized()) {
            return;
        }
        CLadderControlPrefs& ladder = thePreferences().ladderControl;
        const QSize outer = frameGeometry().size();
        ladder.singleCallWidth =
            outer.width() > 0 ? outer.width() : CLadderControlPrefs::kDefaultCallWindowSize;
        ladder.singleCallHeight =
            outer.height() > 0 ? outer.height() : CLadderControlPrefs::kDefaultCallWindowSize;
        ladder.Save();
    });

    single_->BuildCallFlow();
}

CAssociatedCallDlg::~CAssociatedCallDlg() {
    media_->Clear();
}

bool CAssociatedCallDlg::IsBusy() const {
    return media_->IsBusy();
}

int CAssociatedCallDlg::FindTab(const QString& label) const {
    for (int index = tabs_->count() - 1; index >= 0; --index) {
        if (tabs_->tabText(index) == label) {
            return index;
        }
    }
    return -1;
}

void CAssociatedCallDlg::SetTabs(bool hideMedia, bool hideFax) {
    // "Media" comes before "Fax" whenever both show.
    const std::pair<QWidget*, const char*> pages[] = {{media_, kMediaTab}, {fax_, kFaxTab}};
    const bool hide[] = {hideMedia, hideFax};
    for (std::size_t index = 0; index < std::size(pages); ++index) {
        const auto& [page, label] = pages[index];
        const int tab = FindTab(label);
        if (!hide[index] && tab < 0) {
            const int after = index == 0 ? FindTab(kCallTab) + 1 : tabs_->count();
            tabs_->insertTab(after, page, label);
        } else if (hide[index] && tab >= 0) {
            tabs_->removeTab(tab);
            page->hide();
        }
    }
}

void CAssociatedCallDlg::OnCallBuilt() {
    media_->Clear();
    newCall_ = true;
    fax_->ShowCall(single_->GetCall());
    SetTabs(single_->GetCall()->GetStreams().empty(), single_->GetCall()->GetFaxSessions().empty());
    RequestMediaBuild(0);
}

void CAssociatedCallDlg::RequestMediaBuild(std::uint16_t key) {
    // A new call needs all its streams, whatever single stream was asked for since.
    pendingMedia_ = newCall_ ? 0 : key;
    if (tabs_->currentWidget() == media_) {
        QMetaObject::invokeMethod(this, &CAssociatedCallDlg::RunPendingBuild, Qt::QueuedConnection);
    }
}

void CAssociatedCallDlg::OnTabChanged(int) {
    if (tabs_->currentWidget() == media_ && pendingMedia_) {
        QMetaObject::invokeMethod(this, &CAssociatedCallDlg::RunPendingBuild, Qt::QueuedConnection);
    }
}

void CAssociatedCallDlg::RunPendingBuild() {
    if (!pendingMedia_ || tabs_->currentWidget() != media_ || IsBusy()) {
        return;
    }
    const std::uint16_t key = *std::exchange(pendingMedia_, std::nullopt);
    if (std::exchange(newCall_, false) || key == 0) {
        media_->ShowCall(single_->GetCall());
    } else {
        media_->RebuildStream(key);
    }
}

void CAssociatedCallDlg::Refresh() {
    if (IsBusy()) {
        refreshDeferred_ = true;
        return;
    }
    single_->BuildCallFlow();
}

void CAssociatedCallDlg::ApplyCallPreferences() {
    if (IsBusy()) {
        preferencesDeferred_ = true;
        return;
    }
    single_->ApplyCallSettings();
}

void CAssociatedCallDlg::ShowContextHelp() {
    // By page, not by position: without "Media" the fax page is second.
    QWidget* page = tabs_->currentWidget();
    ShowHelp(page == single_  ? CSingleCallDlg::kHelpTopic
             : page == media_ ? CMediaPage::kHelpTopic
                              : kFaxHelpTopic);
}

void CAssociatedCallDlg::CascadeAndShow(int slot, bool move, const QRect& mainArea) {
    if (slot >= 0) {
        slot_ = slot;
    }
    if (move) {
        QRect place(0, 0, width(), height());
        if (mainArea.isValid()) {
            const int step = slot_ * kCascadeStep;
            const int roomX = mainArea.width() - place.width();
            const int roomY = mainArea.height() - place.height();
            place.moveTo(mainArea.left() + (roomX > 0 ? step % roomX : 0),
                         mainArea.top() + (roomY > 0 ? step % roomY : 0));
        }
        QWidget::move(place.topLeft());
    }
    showNormal();
    raise();
    activateWindow();
}

void CAssociatedCallDlg::closeEvent(QCloseEvent* event) {
    // The media build keeps the event loop running; what it uses stays until it ends.
    if (IsBusy()) {
        closeDeferred_ = true;
        event->ignore();
        return;
    }
    media_->Pane().ClearGraphs();
    event->accept();
    emit Closed(key_);
}

void CAssociatedCallDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CAssociatedCallDlg::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    sizeSaver_.start();
}

}  // namespace tamsor
