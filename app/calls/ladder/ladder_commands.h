// The context menu that the ladder view and the call windows share: message text, node removal,
// printing, pictures, time formats, labels and the naming map. Interface thread.
#pragma once

#include <QObject>
#include <functional>
#include <optional>

#include "app/views/common/frame_item.h"
#include "engine/base/frame_time.h"

class QAction;
class QMenu;
class QWidget;

namespace tamsor {

class CNodeToolBar;
class COrlLadderCtrl;
struct PrintSection;

// Prints every page of a ladder below the page header. Returns the number of pages.
int PrintLadderPages(const PrintSection& section, const COrlLadderCtrl& ladder);

class CLadderCommands : public QObject {
    Q_OBJECT

public:
    using EventKey = std::function<std::optional<FrameItemKey>(int event)>;

    CLadderCommands(QWidget* owner, COrlLadderCtrl& ladder, CNodeToolBar& toolBar, int helpTopic,
                    EventKey eventKey);

    // What the right button was released over; -1 for nothing.
    void SetTarget(int node, int event);
    std::optional<FrameItemKey> GetTargetKey() const;
    // The window's own items go first, after "Remove Node" and after the pictures.
    struct OwnCommands {
        QList<QAction*> first;
        QList<QAction*> afterRemoveNode;
        QList<QAction*> afterPictures;
    };
    void PopUp(const QPoint& globalPosition, const OwnCommands& own);
    void Print();

    QAction* showMessageText;
    QAction* removeNode;
    QAction* print;
    QAction* saveAsEmf;
    QAction* setDeltaBase;
    QMenu* timeFormat;
    QAction* copyTextLabel;
    QAction* editNode;
    QAction* help;

signals:
    void ShowMessageTextRequested(tamsor::FrameItemKey key);
    void DeltaTimeBaseRequested(tamsor::FrameItemKey key);
    void TimeFormatRequested(tamsor::TimeFormat format);
    void EditNamingMapRequested(const QString& name);

private:
    void Update();

    QWidget* owner_;
    COrlLadderCtrl& ladder_;
    CNodeToolBar& toolBar_;
    EventKey eventKey_;
    int node_ = -1;
    int event_ = -1;
};

}  // namespace tamsor
