// The progress window of long operations on the interface thread. Interface thread only.
#pragma once

#include <QDialog>
#include <QElapsedTimer>

#include "engine/base/engine_host.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace tamsor {

// Shows the progress of a long operation that runs on the interface thread. It appears when it is
// made; as a rule the other windows take no input until it is hidden, cancelled or destroyed.
class CProgressWnd : public QDialog, public CProgress {
    Q_OBJECT

public:
    // Without a parent it belongs to the active window.
    explicit CProgressWnd(QWidget* parent = nullptr, const QString& title = "Progress", bool topmost = false,
                          const QString& buttonText = " Cancel ",
                          Qt::WindowModality modality = Qt::ApplicationModal);
    ~CProgressWnd() override;

    void SetText(const std::string& text) override;
    void SetRange(std::int64_t lower, std::int64_t upper) override;
    void SetPos(std::int64_t position) override;
    void ShowCancelButton(bool show) override;
    // Cheap enough to call for every item of work.
    bool PeekAndPump() override;

    void Show();
    void Hide();
    bool Cancelled() const { return cancelled_; }

    // The button, Escape and closing; ignored while the button is hidden.
    void reject() override;

protected:
    void moveEvent(QMoveEvent* event) override;

private:
    void RestorePosition();
    void SavePosition() const;

    QString title_;
    QLabel* text_;
    QProgressBar* bar_;
    QPushButton* cancelButton_;
    std::int64_t lower_ = 0;
    std::int64_t upper_ = 100;
    int shownPercent_ = -1;
    bool cancelled_ = false;
    // Until the user drags the window it stays centred on its owner.
    bool moved_ = false;
    QElapsedTimer sincePump_;
};

}  // namespace tamsor
