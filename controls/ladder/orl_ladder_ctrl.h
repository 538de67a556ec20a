// The ladder (call-flow) diagram: a vertical bar for each node and an arrow for each event, newest at the
// bottom. Numbers that name no node or event are ignored. Interface thread.
#pragma once

#include <QAbstractScrollArea>
#include <optional>
#include <vector>

#include "controls/ladder/ladder_layout.h"
#include "controls/ladder/ladder_model.h"

class QHelpEvent;

namespace tamsor {

class PropExchange;
struct LadderColors;

class COrlLadderCtrl : public QAbstractScrollArea {
    Q_OBJECT
    Q_PROPERTY(QColor ForeColor READ GetForeColor WRITE SetForeColor)
    Q_PROPERTY(QColor BackColor READ GetBackColor WRITE SetBackColor)
    Q_PROPERTY(QColor HotColor READ GetHotColor WRITE SetHotColor)
    Q_PROPERTY(QColor ArrowColor READ GetArrowColor WRITE SetArrowColor)

public:
    // As a destination: the node numbered after the origin.
    static constexpr int kNextNode = -1;

    explicit COrlLadderCtrl(QWidget* parent = nullptr);

    // A new node, in the rightmost column.
    int AddNode(const QString& label = {});
    // For a host that adds thousands at a time: the node joins at once, but the scroll bars and the picture
    // follow only at the next ShowAppended. Returns its number.
    int AppendNode(LadderNode node);
    void RemoveNode(int node);
    void RemoveAllNodes();
    int GetNodeCount() const { return model_.NodeCount(); }
    // The first node with this label, or -1.
    int GetNodeNode(const QString& label) const { return model_.FindNode(label); }
    QString GetNodeLabel(int node) const;
    void SetNodeLabel(int node, const QString& label);
    std::optional<LadderNodeType> GetNodeType(int node) const;
    void SetNodeType(int node, LadderNodeType type);
    int GetNodePosition(int node) const { return model_.PositionOf(node); }
    // Moves the selected node by one column; false when there is none or it cannot go further.
    bool MoveNode(LadderDirection direction);

    // Returns the event's number. A full ladder drops its oldest event, which lowers all other numbers.
    int AddEvent(const QString& label, int origin, int destination, const QVariant& userData = {},
                 const LadderEventTime& time = {});
    // The same for an event, whose user data is the number, of type UInt.
    void AppendEvent(const CLadderEvent& event, std::uint32_t number, const QString& label = {}) {
        appended_ = true;
        if (fit_ && !label.isNull()) {
            widerLabel_ |= NoteLabel(label);
        }
        if (event.destination != kNextNode) {
            model_.AddNumberedEvent(event, number, label);
        } else {
            AppendToNextNode(event, number, label);
        }
    }
    void ShowAppended();
    void RemoveEvent(int event);
    void RemoveAllEvents();
    int GetEventCount() const { return model_.EventCount(); }
    int GetMaxEvents() const { return model_.MaxEvents(); }
    // Removes all events.
    void SetMaxEvents(int maxEvents);
    QString GetEventLabel(int event) const;
    void SetEventLabel(int event, const QString& label);
    QVariant GetEventUserData(int event) const;
    void SetEventUserData(int event, const QVariant& userData);
    void SetEventIsThick(int event, bool thick);
    void SetEventColor(int event, const QColor& color);
    bool AddEventPair(int firstEvent, int secondEvent, const QColor& color);
    void FillEventPairs(bool fill);
    // Events keep the order of their times: this tells the user so and returns false.
    bool MoveEvent(bool up);

    bool IsSelected(LadderItemKind kind) const;
    // Also scrolls the node into view. True even when no node has the label.
    bool SelectNodeByLabel(const QString& label);
    // Selects the event as a click on it does, without scrolling; false when there is no such event.
    bool SelectEvent(int event);

    // What can be clicked, in the coordinates of viewport(). Where items overlap, the first one counts.
    std::vector<LadderHitItem> HitItems() const { return ScreenLayout().HitItems(); }
    LadderItem ItemAt(QPoint point) const;
    const LadderModel& Model() const { return model_; }
    // Writes the labels of the nodes and events that were added with a label key. Must outlive the control.
    void SetLabelSource(const LadderLabelSource* source) { model_.SetLabelSource(source); }
    // Asks the label source at once for every event label it has not written yet.
    void WriteAllLabels() { model_.WriteEventLabels(); }
    // The same for the events whose label keys are below `key`; keys grow with the events.
    void WriteLabelsBelow(std::uint64_t key) { model_.WriteEventLabelsBelow(key); }

    // The first visible column or row. SetScrollPos returns the previous one.
    int GetScrollPos(LadderBar bar) const;
    int SetScrollPos(LadderBar bar, int position);
    void ScrollDelta(int rows);
    void ScrollToBottom();

    void SetDisplayFont(const QString& name, int tenthsOfPoint);
    float GetArrowScale() const { return arrowScale_; }
    void SetArrowScale(float pixels);
    int GetColumnWidth() const { return style_.columnWidth; }
    const QFont& GetDisplayFont() const { return style_.font; }
    // A width the host sets stays, and labels that do not fit it are shortened.
    void SetColumnWidth(int pixels);
    // Until the next SetColumnWidth the width follows the widest label that the ladder was given or has
    // shown; labels wider than it allows are shortened, and shown whole as the tip of their arrow.
    void FitColumnWidth(LadderColumnFit fit);
    bool IsColumnWidthFitted() const { return fit_.has_value(); }
    // The width of the control at which `lifelines` columns are in view at the narrowest column width it
    // may take.
    int WidthShowing(int lifelines) const;
    // The same at the column width it takes where labels are short.
    int WidthShowingUsually(int lifelines) const;
    // One time format serves all ladders of the process.
    static TimeFormat GetTimeFormat();
    static void SetTimeFormat(TimeFormat format);
    void SetBaseFrameTime(double seconds);

    // Until they are set, the text and background colours follow the palette.
    QColor GetForeColor() const;
    void SetForeColor(const QColor& color);
    QColor GetBackColor() const;
    void SetBackColor(const QColor& color);
    QColor GetHotColor() const { return hotColor_; }
    void SetHotColor(const QColor& color);
    QColor GetArrowColor() const { return arrowColor_; }
    void SetArrowColor(const QColor& color);

    enum class PrintMode { DrawPage, CountPages };
    // Returns the number of pages, or draws one (counted from 1) into `target` and returns its number.
    int PrintContents(QPainter& painter, const QRect& target, PrintMode mode, int pageNumber = 1) const;

    // Asks for a folder and the page size, then writes one file a page. True when all were written.
    bool SaveAsEMF(int eventsPerPage, int nodesPerPage);
    // The same without questions or messages: folder "A" gets A_0000001.emf and onwards.
    bool WriteEMFFiles(const QString& folder, LadderPageSize page);
    int GetEMFEvents() const { return emfPage_.events; }
    int GetEMFNodes() const { return emfPage_.nodes; }

    void DoPropExchange(PropExchange& exchange);
    QList<QWidget*> CreatePropertyPages(QWidget* parent);
    void AboutBox();

    QSize sizeHint() const override;

signals:
    // Over empty space the number is -1 and the kind None. Qt asks for a context menu when the right button
    // goes down, not up; ItemAt tells what the menu is for.
    void MouseClick(tamsor::LadderButton button, tamsor::LadderAction action, int number,
                    tamsor::LadderItemKind kind);
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    LadderStyle Style() const;
    LadderLayout ScreenLayout() const;
    LadderColors ScreenColors() const;
    QScrollBar* Bar(LadderBar bar) const;
    void Relayout();
    void ClampScroll();
    void RevealColumn(int position);
    void AppendToNextNode(CLadderEvent event, std::uint32_t number, const QString& label);
    void TrackMouse(std::optional<QPoint> point);
    void ShowWholeLabel(const QHelpEvent& help);
    // True when the label is wider than every one before it.
    bool NoteLabel(const QString& label);
    void MeasureLabels();
    int FittedColumnWidth() const;
    int WidthShowing(int lifelines, int columnWidth) const;
    void NotifyMouseClick(const QMouseEvent& event, LadderAction action);
    std::optional<QString> BrowseForEMFFolder();

    // Frees what a cleared ladder held while the window goes on.
    CSlicedRelease release_;
    LadderModel model_;
    LadderStyle style_;
    // The font asked for last: asking again looks nothing up in the font database.
    std::pair<QString, int> fontAsked_;
    std::optional<LadderColumnFit> fit_;
    // In pixels of the display font, among the labels that were measured.
    int widestLabel_ = 0;
    qreal widestCharacter_ = 0;
    // Events that joined since the last ShowAppended brought a wider label.
    bool widerLabel_ = false;
    float arrowScale_ = 10;
    QColor foreColor_;
    QColor backColor_;
    QColor hotColor_;
    QColor arrowColor_;

    // What the window has room for; a guess until it has been given a size.
    LadderPageSize capacity_{.events = 20, .nodes = 0};
    bool hasSize_ = false;
    LadderPageSize emfPage_;

    std::optional<QPoint> mouse_;
    LadderItem hot_;
    int wheelRemainder_ = 0;
    // Nodes or events have joined since the last ShowAppended.
    bool appended_ = false;
};

}  // namespace tamsor
