// The about box: a module's version values, the maker's addresses and the legal notice.
// Interface thread only.
#pragma once

#include <QDialog>
#include <functional>

namespace tamsor {

struct AboutContents {
    QString module;
    QString notice;
    QString webAddress;
    QString emailAddress;
    bool showSupport = true;
};

struct HiddenSequence {
    QString characters;
    std::function<void()> callback;
};

class CAboutDialog : public QDialog {
    Q_OBJECT

public:
    CAboutDialog(const AboutContents& contents, HiddenSequence sequence, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FollowSequence(int key);
    void OnKeySequence();

    HiddenSequence sequence_;
    qsizetype keyPosition_ = 0;
};

}  // namespace tamsor
