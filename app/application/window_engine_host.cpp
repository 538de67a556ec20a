/*
 * Carries the engine's calls to the interface thread as queued invocations on this object, and
 * keeps them from piling up there. Posted messages are shown one at a time, trigger texts replace
 * each other until one is delivered, and a beep is dropped while another is due or sounding. The
 * trigger text is shared under a mutex and the beep flag is atomic; the message queue needs no
 * lock, as only the interface thread touches it.
 */
#include "app/application/window_engine_host.h"

#include <QThread>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "app/application/tone.h"
#include "app/widgets/progress_wnd.h"
#include "app/widgets/qt_conversions.h"

namespace tamsor {
namespace {

// In the order of MessageSeverity.
constexpr MessageIcon kIcons[] = {MessageIcon::Information, MessageIcon::Exclamation, MessageIcon::Stop};

}  // namespace

CWindowEngineHost::CWindowEngineHost() {
    Install(this);
}

CWindowEngineHost::~CWindowEngineHost() {
    Install(nullptr);
}

void CWindowEngineHost::ShowMessage(const std::string& text, MessageSeverity severity,
                                    const std::string& title) {
    const Message message{
        ToQString(text), kIcons[static_cast<int>(severity)], {Answer::Ok}, ToQString(title)};
    // On the interface thread the caller waits for the answer, and the message passes by the
    // queue.
    if (QThread::currentThread() == thread()) {
        Ask(nullptr, message);
    } else {
        QMetaObject::invokeMethod(
            this, [this, message] { ShowInTurn(message); }, Qt::QueuedConnection);
    }
}

// Workers do not wait for the user, so their messages would otherwise pile up on the screen.
void CWindowEngineHost::ShowInTurn(const Message& message) {
    const auto isSame = [&](const Message& waiting) { return waiting.text == message.text; };
    if (std::any_of(postedMessages_.begin(), postedMessages_.end(), isSame)) {
        return;
    }
    postedMessages_.push_back(message);
    // More than one means that the loop below is already running further up the stack; it will
    // reach this message.
    if (postedMessages_.size() > 1) {
        return;
    }
    // The message is popped only after its answer, so a repeat of the one on the screen is dropped
    // too. Appending to a deque leaves the reference to its front valid.
    for (; !postedMessages_.empty(); postedMessages_.pop_front()) {
        Ask(nullptr, postedMessages_.front());
    }
}

void CWindowEngineHost::PostTriggerFired(const std::string& text) {
    const std::lock_guard lock(triggerMutex_);
    // Only the step from empty to filled queues a call. "A", "B" and "C" posted before it runs
    // cost one call, which delivers "C".
    if (!std::exchange(triggerText_, text)) {
        QMetaObject::invokeMethod(this, &CWindowEngineHost::DeliverTriggerText, Qt::QueuedConnection);
    }
}

void CWindowEngineHost::DeliverTriggerText() {
    std::unique_lock lock(triggerMutex_);
    const QString text = ToQString(std::exchange(triggerText_, std::nullopt).value());
    // Released before the signal, so that a slot may post a trigger itself without locking the
    // mutex twice.
    lock.unlock();
    emit TriggerFired(text);
}

void CWindowEngineHost::PostStopCapture() {
    QMetaObject::invokeMethod(this, &CWindowEngineHost::StopCaptureRequested, Qt::QueuedConnection);
}

void CWindowEngineHost::PostCaptureToFileStop() {
    QMetaObject::invokeMethod(this, &CWindowEngineHost::CaptureToFileStopRequested, Qt::QueuedConnection);
}

void CWindowEngineHost::Beep(int hertz, int milliseconds) {
    if (!beeping_.exchange(true)) {
        QMetaObject::invokeMethod(
            this, [=, this] { PlayBeep(hertz, milliseconds); }, Qt::QueuedConnection);
    }
}

void CWindowEngineHost::PlayBeep(int hertz, int milliseconds) {
    PlayTone(hertz, milliseconds, this);
    // The flag falls when the tone's length has passed, not when its sink is deleted, so the next
    // beep need not wait for the drain time.
    QTimer::singleShot(milliseconds, this, [this] { beeping_ = false; });
}

std::unique_ptr<CProgress> CWindowEngineHost::CreateProgress(const std::string& title,
                                                             const std::string& buttonText) {
    return std::make_unique<CProgressWnd>(usableWindow_, ToQString(title), false, ToQString(buttonText),
                                          usableWindow_ ? Qt::NonModal : Qt::ApplicationModal);
}

}  // namespace tamsor
