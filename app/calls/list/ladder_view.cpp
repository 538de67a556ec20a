#include "app/calls/list/ladder_view.h"

#include <QVBoxLayout>
#include <algorithm>

#include "app/calls/ladder/ladder_commands.h"
#include "app/calls/ladder/ladder_preferences.h"
#include "app/calls/ladder/node_tool_bar.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "app/views/common/view_commands.h"
#include "app/views/frame_list/frame_view.h"
#include "app/widgets/qt_conversions.h"
#include "engine/capture/frame_database.h"
#include "engine/layers/call_message.h"
#include "engine/layers/network/ip_layer.h"

namespace tamsor {
namespace {

// A label key holds the frame number above the item index.
constexpr int kItemIndexBits = 16;
// Arrows' texts wait to be shown only while the store has room for this many more frames, far more than
// come between two slices.
constexpr std::uint64_t kTextHeadroom = 1 << 19;

// What an arrow of the ladder says: the summary of the item's call message, not its call identifier.
QString GetArrowText(const CDecodeNode& node) {
    if (node.IsLayerNode()) {
        return ToQString(static_cast<const CLayer&>(node).GetCallSummary());
    }
    const Handle<CCallMessage> record = CreateCallMessage(&node, CallMessageMode::Query);
    return ToQString(record ? record->summary : node.GetCallId());
}

}  // namespace

CLadderView::CLadderView(QWidget* parent)
    : QWidget(parent), ladder_(new COrlLadderCtrl(this)), toolBar_(new CNodeToolBar(*ladder_, this)) {
    // Rows come in slices; their nodes are listed with their arrows.
    toolBar_->SetDeferredListing(true);
    commands_ = new CLadderCommands(this, *ladder_, *toolBar_, kHelpTopic,
                                    [this](int event) -> std::optional<FrameItemKey> {
                                        const EntryHandle entry = GetEventEntry(event);
                                        return entry ? std::optional(entry->GetKey()) : std::nullopt;
                                    });
    discover_ = new QAction(this);
    discover_->setCheckable(true);
    discover_->setStatusTip(
        "Determines if nodes are automatically added if they are not already in the node list");
    connect(discover_, &QAction::triggered, this, [this] {
        CLadderControlPrefs& prefs = thePreferences().ladderControl;
        prefs.autoDiscover = !prefs.autoDiscover;
        prefs.Save();
        UpdateDiscover();
    });
    toolBar_->InsertWindowAction(discover_);
    associatedCall_ = AddViewCommand(this, "associatedCall", "Associated Call...", [this] {
        if (const std::optional<FrameItemKey> key = commands_->GetTargetKey()) {
            emit AssociatedCallRequested(key->frameNumber, key->itemIndex);
        }
    });
    autoScroll_ = AddViewCommand(this, "autoScroll", "Auto Scroll", [] {
        CLadderControlPrefs& prefs = thePreferences().ladderControl;
        prefs.autoScrollLadder = !prefs.autoScrollLadder;
        prefs.Save();
    });
    autoScroll_->setCheckable(true);

    ladder_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ladder_, &COrlLadderCtrl::customContextMenuRequested, this, [this](const QPoint& point) {
        const LadderItem item = ladder_->ItemAt(point);
        commands_->SetTarget(item.kind == LadderItemKind::Node ? item.number : -1,
                             item.kind == LadderItemKind::Event ? item.number : -1);
        associatedCall_->setEnabled(item.kind == LadderItemKind::Event);
        autoScroll_->setChecked(thePreferences().ladderControl.autoScrollLadder);
        commands_->PopUp(ladder_->viewport()->mapToGlobal(point),
                         {.first = {associatedCall_}, .afterPictures = {autoScroll_}});
    });
    connect(ladder_, &COrlLadderCtrl::MouseClick, this, &CLadderView::OnMouseClick);

    scrollTimer_.setSingleShot(true);
    scrollTimer_.setInterval(0);
    connect(&scrollTimer_, &QTimer::timeout, ladder_, &COrlLadderCtrl::ScrollToBottom);
    connect(&thePreferences().namingMap, &CPreferenceGroup::Changed, this, [this] { ForgetNodeAddresses(); });
    ladder_->SetLabelSource(this);
    ForgetNodeAddresses();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addWidget(ladder_, 1);
    UpdateDiscover();
    OnInitialUpdate();
}

void CLadderView::UpdateDiscover() {
    const bool on = thePreferences().ladderControl.autoDiscover;
    discover_->setChecked(on);
    discover_->setText(QString("Discover %1 ").arg(on ? "On" : "Off"));
}

void CLadderView::OnInitialUpdate() {
    eventsAdded_ = false;
    sliceBegun_ = false;
    ladder_->SetMaxEvents(
        static_cast<int>(std::max<std::uint32_t>(thePreferences().memoryLimit.maxFrames, 1)));
    firstClick_ = true;
    ApplyPreferences();
    if (thePreferences().ladderControl.autoDiscover) {
        toolBar_->RemoveAllNodes();
    }
    SetTimeFormat(thePreferences().frameList.timeDisplay);
}

void CLadderView::ApplyPreferences() {
    ApplyLadderPreferences(*ladder_);
}

void CLadderView::SetTimeFormat(TimeFormat format) {
    ladder_->SetTimeFormat(format);
    ladder_->viewport()->update();
}

void CLadderView::SetBaseFrameTime(double seconds) {
    ladder_->SetBaseFrameTime(seconds);
    ladder_->viewport()->update();
}

int CLadderView::PrintLadder(const PrintSection& section) const {
    return PrintLadderPages(section, *ladder_);
}

EntryHandle CLadderView::GetEventEntry(int event) const {
    const std::optional<std::uint32_t> number = GetEventNumber(*ladder_, event);
    return number && frameList_ ? frameList_->FindEntry(*number) : EntryHandle();
}

void CLadderView::AddFrameEvent(const EntryHandle& entry, const LayerHandle& layer, const CDecodeNode& node,
                                bool onlyCallLegs) {
    if (onlyCallLegs && !node.HasCallInfo()) {
        return;
    }
    if (!std::exchange(sliceBegun_, true)) {
        CheckTextHeadroom();
    }
    const CTsqPreferenceManager& preferences = thePreferences();
    const bool discover = preferences.ladderControl.autoDiscover;
    if (const std::type_info& layerClass = typeid(*layer); &layerClass != lastLayerClass_) {
        lastLayerClass_ = &layerClass;
        lastLayerIsIp_ = dynamic_cast<const CIpLayer*>(layer.Get()) != nullptr;
    }
    const auto* ip = lastLayerIsIp_ ? static_cast<const CIpLayer*>(layer.Get()) : nullptr;
    const CNamingMap& names = preferences.namingMap;
    if (ip && (nodeRemovals_ != toolBar_->Nodes().GetRemovals() || namingMap_ != &names)) {
        ForgetNodeAddresses();
        nodeRemovals_ = toolBar_->Nodes().GetRemovals();
        namingMap_ = &names;
    }
    const int source = GetNode(*layer, ip, true, discover, names);
    const int destination = GetNode(*layer, ip, false, discover, names);
    const FrameTime time = layer->GetTime();
    if (ladder_->GetEventCount() < 1) {
        ladder_->SetBaseFrameTime(static_cast<double>(time.ToMicroseconds()) / 1e6);
    }
    if (source < 0 || destination < 0) {
        return;
    }
    const RowTimes& times = entry->GetTimes();
    const FrameItemKey key = entry->GetKey();
    const CLadderEvent event{
        .time = {time.seconds, static_cast<int>(time.microseconds),
                 onlyCallLegs ? times.sincePreviousCallRow : times.sincePreviousRow},
        .origin = source,
        .destination = destination,
        .labelKey =
            textsLater_ ? std::uint64_t{key.frameNumber} << kItemIndexBits | key.itemIndex : kNoLabelKey};
    ladder_->AppendEvent(event, entry->GetEntryNumber(), textsLater_ ? QString() : GetArrowText(node));
    eventsAdded_ = true;
}

void CLadderView::ShowNewEvents() {
    sliceBegun_ = false;
    // Frames that gave no arrow still push older ones out of memory.
    CheckTextHeadroom();
    toolBar_->ListNewNodes();
    if (!std::exchange(eventsAdded_, false)) {
        return;
    }
    ladder_->ShowAppended();
    // Restarting a waiting scroll would put it off for as long as slices follow one another.
    if (thePreferences().ladderControl.autoScrollLadder && !scrollTimer_.isActive()) {
        scrollTimer_.start();
    }
}

void CLadderView::CheckTextHeadroom() {
    const CLayerStore& store = CFrameDatabase::Instance().GetStore();
    const StoreLimits limits = store.GetLimits();
    const std::uint64_t room = std::min(limits.inMemory, limits.total);
    const bool later = room >= kTextHeadroom;
    if (textsLater_ && !later) {
        ladder_->WriteAllLabels();
    }
    textsLater_ = later;
    // The frames that may leave memory before the next slice give their arrows' texts now; those texts
    // are as many as the frames a slice brings, so the store's filling up makes no pause of its own.
    if (const std::uint64_t end = store.GetKeptRange().end; later && end + kTextHeadroom > room) {
        ladder_->WriteLabelsBelow((end + kTextHeadroom - room) << kItemIndexBits);
    }
}

void CLadderView::ForgetNodeAddresses() {
    nodesByIpv4_.Clear();
    nodesByIpv6_.clear();
    const std::vector<CNamingMapEntry>& entries = thePreferences().namingMap.GetEntries();
    namesByAddress_ = std::ranges::none_of(entries, &CNamingMapEntry::inUse);
}

int CLadderView::GetNode(const CLayer& layer, const CIpLayer* ip, bool source, bool discover,
                         const CNamingMap& names) {
    if (!ip) {
        return toolBar_->GetNode(
            names.GetLadderName(source ? layer.GetSourceAddress() : layer.GetDestinationAddress()), discover);
    }
    const IpAddress& address = source ? ip->GetEndpoints().source : ip->GetEndpoints().destination;
    if (namesByAddress_ && !address.IsIpv6()) {
        return toolBar_->GetAddressNode(address.ToIpv4(), discover);
    }
    const auto make = [&] { return toolBar_->GetNode(names.GetLadderName(address.ToText()), discover); };
    if (!address.IsIpv6()) {
        const std::uint32_t key = address.ToIpv4();
        int node = nodesByIpv4_.Find(key);
        if (node < 0 && (node = make()) >= 0) {
            nodesByIpv4_.Add(key, node);
        }
        return node;
    }
    if (const auto known = nodesByIpv6_.find(address); known != nodesByIpv6_.end()) {
        return known->second;
    }
    const int node = make();
    if (node >= 0) {
        nodesByIpv6_.emplace(address, node);
    }
    return node;
}

QString CLadderView::GetNodeLabel(std::uint64_t key) const {
    return ToQString(GetAddressLabel(static_cast<std::uint32_t>(key)));
}

QString CLadderView::GetEventLabel(const CLadderEvent& event) const {
    const auto number = static_cast<FrameNumber>(event.labelKey >> kItemIndexBits);
    const auto itemIndex = static_cast<std::uint16_t>(event.labelKey);
    const LayerHandle layer = CFrameDatabase::Instance().GetStore().GetFrame(number);
    // Numbers start again after a clear; the time tells whether the frame is still the arrow's.
    if (!layer || layer->GetTime().seconds != event.time.seconds ||
        static_cast<int>(layer->GetTime().microseconds) != event.time.microseconds) {
        return {};
    }
    const CDecodeNode* node = layer->GetNode(itemIndex);
    return node ? GetArrowText(*node) : QString();
}

void CLadderView::OnMouseClick(LadderButton button, LadderAction action, int number, LadderItemKind kind) {
    if (button != LadderButton::Left) {
        return;
    }
    if (action == LadderAction::DoubleClick && kind == LadderItemKind::Event) {
        if (const EntryHandle entry = GetEventEntry(number)) {
            emit AssociatedCallRequested(entry->GetFrameNumber(), entry->GetItemIndex());
        }
        return;
    }
    if (action != LadderAction::Down) {
        return;
    }
    if (kind == LadderItemKind::Node) {
        toolBar_->SelectLabel(ladder_->GetNodeLabel(number));
        return;
    }
    const EntryHandle entry = kind == LadderItemKind::Event ? GetEventEntry(number) : EntryHandle();
    if (entry && frameList_) {
        const EntryHandle current = frameList_->GetEntry(frameList_->GetSelectedRow());
        if (firstClick_ || !current || current->GetEntryNumber() != entry->GetEntryNumber()) {
            frameList_->SelectFrameByEntryNumber(entry->GetEntryNumber(), {.show = true});
        }
        firstClick_ = false;
    }
}

}  // namespace tamsor
