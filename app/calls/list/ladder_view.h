// The "Call Flow" tab: every item that reaches the frame list, as an arrow between the nodes of its two
// addresses. Clicking an arrow shows its row in the frame list. Interface thread.
#pragma once

#include <QTimer>
#include <QWidget>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/calls/ladder/ipv4_node_table.h"
#include "app/views/frame_list/frame_list_entry.h"
#include "app/widgets/help_topics.h"
#include "controls/ladder/orl_ladder_ctrl.h"
#include "libs/decode/ip_address.h"

namespace tamsor {

class CFrameView;
class CIpLayer;
class CLadderCommands;
class CNamingMap;
class CNodeToolBar;
struct PrintSection;

class CLadderView : public QWidget, private LadderLabelSource {
    Q_OBJECT

public:
    static constexpr int kHelpTopic = help::CallFlow;

    explicit CLadderView(QWidget* parent = nullptr);

    void SetFrameList(CFrameView* frameList) { frameList_ = frameList; }
    COrlLadderCtrl& Ladder() const { return *ladder_; }
    CNodeToolBar& ToolBar() const { return *toolBar_; }
    CLadderCommands& Commands() const { return *commands_; }
    // Every page of the ladder, for the printout of the whole document. Returns the number of pages.
    int PrintLadder(const PrintSection& section) const;
    // The row of an event, while the frame list holds it.
    EntryHandle GetEventEntry(int event) const;

public slots:
    // `onlyCallLegs` leaves out items that carry nothing of a call. The arrow is drawn by the next
    // ShowNewEvents. The layer is the store's frame of the entry: the arrow's text is read from it when
    // the arrow is first shown.
    void AddFrameEvent(const tamsor::EntryHandle& entry, const tamsor::LayerHandle& layer,
                       const tamsor::CDecodeNode& node, bool onlyCallLegs = true);
    // Once for all the rows of a slice: new nodes and arrows join the ladder, the combo and the scroll
    // bars in one step each.
    void ShowNewEvents();
    void OnInitialUpdate();
    void ApplyPreferences();
    void SetTimeFormat(tamsor::TimeFormat format);
    void SetBaseFrameTime(double seconds);

signals:
    void AssociatedCallRequested(tamsor::FrameNumber frameNumber, std::uint16_t itemIndex);

private:
    void OnMouseClick(LadderButton button, LadderAction action, int number, LadderItemKind kind);
    void UpdateDiscover();
    // The node of the layer's source or destination; -1 when there is none and none is to be made. `ip` is
    // the layer as an IP layer, when it is one, whose addresses are found in the tables kept for them.
    int GetNode(const CLayer& layer, const CIpLayer* ip, bool source, bool discover, const CNamingMap& names);
    void ForgetNodeAddresses();
    // Whether the store keeps a slice's frames long enough for their arrows' texts to be read when shown;
    // otherwise they are read as the rows come. The arrows of frames that may leave memory before the next
    // slice are given their texts. Asked at the start and the end of a slice.
    void CheckTextHeadroom();

    QString GetNodeLabel(std::uint64_t key) const override;
    QString GetEventLabel(const CLadderEvent& event) const override;

    COrlLadderCtrl* ladder_;
    CNodeToolBar* toolBar_;
    CLadderCommands* commands_;
    QAction* discover_;
    QAction* associatedCall_;
    QAction* autoScroll_;
    CFrameView* frameList_ = nullptr;
    bool firstClick_ = true;
    // Scrolling follows new events once a tick, not once an event.
    QTimer scrollTimer_;
    // Events have joined the ladder since the last ShowNewEvents.
    bool eventsAdded_ = false;
    bool sliceBegun_ = false;
    // The arrows' texts are read from the store when shown.
    bool textsLater_ = true;
    // While no naming map entry is in force, an IPv4 address's node is labelled with its dotted text, so
    // nodes are found and made by the address alone.
    bool namesByAddress_ = true;
    // Nodes by the binary address of an IP layer while naming map entries are in force, so that a row
    // needs neither an address text nor a name. It holds while no node has gone and the names are those
    // it was filled under.
    CIpv4NodeTable nodesByIpv4_;
    std::map<IpAddress, int> nodesByIpv6_;
    std::uint64_t nodeRemovals_ = 0;
    const void* namingMap_ = nullptr;
    // The class of the last layer, and whether it is an IP layer: rows come in long runs of one class.
    const std::type_info* lastLayerClass_ = nullptr;
    bool lastLayerIsIp_ = false;
};

}  // namespace tamsor
