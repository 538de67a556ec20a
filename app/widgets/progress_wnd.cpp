/*
 * Shows how far a long operation has come while that operation occupies the interface thread. The
 * work sets a range and then positions, which become a whole percentage, and calls PeekAndPump
 * between items to let waiting events in. The button, Escape and closing meet in reject, which
 * sets a flag that is not cleared again. The work learns of it from PeekAndPump and has to stop by
 * itself. The stored position is read before the window first appears and written back on
 * destruction.
 */
#include "app/widgets/progress_wnd.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMoveEvent>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "app/widgets/qt_conversions.h"
#include "engine/base/registry_key.h"

namespace tamsor {
namespace {

constexpr int kWidth = 390;
constexpr int kTextLines = 4;
constexpr qsizetype kMaxTextLength = 511;
constexpr int kPumpIntervalMs = 16;
constexpr std::string_view kSettingsKey = "Settings";

}  // namespace

CProgressWnd::CProgressWnd(QWidget* parent, const QString& title, bool topmost, const QString& buttonText,
                           Qt::WindowModality modality)
    : QDialog(parent ? parent : QApplication::activeWindow()),
      title_(title),
      text_(new QLabel),
      bar_(new QProgressBar),
      cancelButton_(new QPushButton(buttonText)) {
    setWindowTitle(title);
    setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    setWindowModality(modality);
    setCursor(Qt::BusyCursor);
    setMinimumWidth(kWidth);

    text_->setTextFormat(Qt::PlainText);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setWordWrap(true);
    // Room for four lines from the start, so the bar and the button stay put while shorter texts
    // come and go.
    text_->setMinimumHeight(kTextLines * fontMetrics().lineSpacing());
    bar_->setTextVisible(false);
    bar_->setValue(0);
    // Otherwise Enter could press the button and cancel the work.
    cancelButton_->setAutoDefault(false);
    connect(cancelButton_, &QPushButton::clicked, this, &CProgressWnd::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(text_, 0, 0, 1, 2);
    layout->addWidget(bar_, 1, 0);
    layout->addWidget(cancelButton_, 1, 1);

    RestorePosition();
    Show();
}

CProgressWnd::~CProgressWnd() {
    SavePosition();
}

void CProgressWnd::SetText(const std::string& text) {
    text_->setText(ToQString(text).left(kMaxTextLength));
}

void CProgressWnd::SetRange(std::int64_t lower, std::int64_t upper) {
    lower_ = lower;
    upper_ = upper;
}

void CProgressWnd::SetPos(std::int64_t position) {
    // The next position brings a hidden window back, except after a cancel, when Show does
    // nothing.
    if (isHidden()) {
        Show();
    }
    // With a range of 0 to 200, position 50 gives 25. An empty or reversed range gives 0, and a
    // position outside the range ends at 0 or 100.
    const double percentDone = upper_ > lower_ ? 100.0 * (position - lower_) / (upper_ - lower_) : 0;
    const auto percent = static_cast<int>(std::lround(std::clamp(percentDone, 0.0, 100.0)));
    // Title and bar are touched only when the whole percentage changes. The initial -1 lets the
    // first call through even at 0.
    if (percent != shownPercent_) {
        shownPercent_ = percent;
        setWindowTitle(title_ + QString(" [%1%]").arg(percent));
        bar_->setValue(percent);
    }
}

void CProgressWnd::ShowCancelButton(bool show) {
    cancelButton_->setVisible(show);
}

bool CProgressWnd::PeekAndPump() {
    // Counted from the start of the last turn: a turn that draws many new rows takes a slice of its own,
    // and the window should not then stand still for another one.
    if (!cancelled_ && (!sincePump_.isValid() || sincePump_.hasExpired(kPumpIntervalMs))) {
        sincePump_.start();
        QApplication::processEvents();
    }
    return !cancelled_;
}

void CProgressWnd::Show() {
    if (!cancelled_) {
        show();
        // Draws at once, since the work may not return to the event loop for some time.
        repaint();
    }
}

void CProgressWnd::Hide() {
    hide();
}

void CProgressWnd::reject() {
    // isHidden looks at the button's own state; isVisible would also be false whenever the window
    // is hidden.
    if (!cancelButton_->isHidden()) {
        cancelled_ = true;
        QDialog::reject();
        // The work goes on behind the window that the user is left with.
        if (QWidget* owner = parentWidget()) {
            owner->window()->raise();
            owner->window()->activateWindow();
        }
    }
}

void CProgressWnd::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    moved_ = moved_ || (event->spontaneous() && isActiveWindow());
}

void CProgressWnd::RestorePosition() {
    CRegistryKey key;
    key.Open(kSettingsKey, RegistryAccess::ReadOnly);
    const auto left = key.QueryDword("X");
    const auto top = key.QueryDword("Y");
    if (left && top) {
        // Negative coordinates survive the unsigned store: -100 is saved as 4294967196 and becomes
        // -100 again here.
        const QPoint corner(static_cast<int>(*left), static_cast<int>(*top));
        // A corner on a monitor that is no longer there is passed over, so the window cannot open
        // out of sight.
        if (QApplication::screenAt(corner)) {
            move(corner);
        }
    }
}

void CProgressWnd::SavePosition() const {
    CRegistryKey key;
    if (moved_ && key.Create(kSettingsKey)) {
        key.SetDword("X", static_cast<std::uint32_t>(x()));
        key.SetDword("Y", static_cast<std::uint32_t>(y()));
    }
}

}  // namespace tamsor
