// A tab of a call window beside its ladder, such as "Media" or "Fax". It is given the call only when the
// user looks at it. Interface thread.
#pragma once

#include <QWidget>
#include <memory>

namespace tamsor {

class CBuiltCall;
struct PrintSection;

class CCallPage : public QWidget {
    Q_OBJECT

public:
    // While one exists the window neither builds its call again nor goes away, so the page may keep the
    // event loop running. The window holds one around ShowCall.
    class BusyScope {
    public:
        explicit BusyScope(CCallPage& page);
        ~BusyScope();
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        CCallPage& page_;
    };

    // Comes from the event loop, once for each build of the call, when the page is in front.
    virtual void ShowCall(std::shared_ptr<const CBuiltCall> call) = 0;
    // The call has been built again: the page drops all that it made of the old one.
    virtual void Clear() = 0;
    virtual void PrintPages(const PrintSection& section) = 0;

    bool IsBusy() const { return busyScopes_ > 0; }
    int GetHelpTopic() const { return helpTopic_; }

    // For the menus of the page's windows: "Refresh Call Frames", "Print" and "Help".
    QAction* GetRefreshCommand() const { return refresh_; }
    QAction* GetPrintCommand() const { return print_; }
    QAction* GetHelpCommand() const { return help_; }

signals:
    void RefreshRequested();
    void BecameIdle();

protected:
    CCallPage(int helpTopic, QWidget* parent);

private:
    int helpTopic_;
    int busyScopes_ = 0;
    QAction* refresh_;
    QAction* print_;
    QAction* help_;
};

}  // namespace tamsor
