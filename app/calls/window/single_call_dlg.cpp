/*
 * Draws a call as a ladder and keeps the marks of the frame list in step with it. Build makes the
 * call from its key and the merged keys, DrawCall turns the arrows into ladder events, and two
 * parallel lists lead from an event back to its frame and stream. Clicks, title and the two
 * toggles work from these lists. BuildCallFlow resets the toggles and selects afresh, while
 * ApplyCallSettings rebuilds only for changed settings and carries selection and marks over. The
 * selecting_ flag keeps the toggles from being reset by this window's own clearing of marks.
 */
#include "app/calls/window/single_call_dlg.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <map>
#include <set>

#include "app/calls/ladder/ladder_commands.h"
#include "app/calls/ladder/ladder_preferences.h"
#include "app/calls/ladder/node_tool_bar.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "app/views/common/view_commands.h"
#include "app/views/frame_list/frame_view.h"
#include "app/widgets/icons.h"
#include "app/widgets/qt_conversions.h"

namespace tamsor {
namespace {

std::string LadderName(std::string_view address) {
    // Reads the naming map at the time of the build. The names are stored in the arrows, so a
    // later change of the map shows after the next build.
    return thePreferences().namingMap.GetLadderName(address);
}

}  // namespace

CSingleCallDlg::CSingleCallDlg(FrameItemKey call, CFrameView* frameList, PeerList peers, QWidget* parent)
    : QWidget(parent),
      key_(call),
      frameList_(frameList),
      peers_(std::move(peers)),
      ladder_(new COrlLadderCtrl(this)),
      toolBar_(new CNodeToolBar(*ladder_, this)),
      mergeMenu_(new QMenu("Merge", this)),
      mergeButton_(new QToolButton),
      title_(QString("Frame Handle %1 : Associated Call").arg(call.frameNumber)) {
    commands_ = new CLadderCommands(this, *ladder_, *toolBar_, kHelpTopic,
                                    [this](int event) { return GetEventKey(event); });
    // Cuts whatever the command was connected to, so that help is left to the receiver of
    // HelpRequested. It has to precede the connect below, which it would cut as well.
    disconnect(commands_->help, nullptr, nullptr, nullptr);
    connect(commands_->help, &QAction::triggered, this, &CSingleCallDlg::HelpRequested);

    mergeButton_->setText("Merge");
    mergeButton_->setMenu(mergeMenu_);
    mergeButton_->setPopupMode(QToolButton::InstantPopup);
    mergeButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Filled each time it opens, as the other call windows come and go.
    connect(mergeMenu_, &QMenu::aboutToShow, this, &CSingleCallDlg::FillMergeMenu);
    toolBar_->insertWidget(toolBar_->moveLeft, mergeButton_);
    toolBar_->addSeparator();
    selectSignallingCommand_ =
        toolBar_->addAction("Select Signaling", this, &CSingleCallDlg::ToggleSelectSignalling);
    selectSignallingCommand_->setStatusTip("Selects all signaling frames currently displayed in the window.");
    selectMediaCommand_ = toolBar_->addAction("Select Media", this, &CSingleCallDlg::ToggleSelectMedia);
    selectMediaCommand_->setStatusTip(
        "Selects all signaling and media frames currently displayed in the window.");
    for (QAction* toggle : {selectSignallingCommand_, selectMediaCommand_}) {
        toggle->setCheckable(true);
    }
    refreshCommand_ =
        AddViewCommand(this, "refreshCallFrames", "Refresh Call Frames", [this] { BuildCallFlow(); });
    refreshCommand_->setIcon(LoadIcon("refresh"));

    ladder_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ladder_, &COrlLadderCtrl::MouseClick, this, &CSingleCallDlg::OnMouseClick);
    connect(ladder_, &COrlLadderCtrl::customContextMenuRequested, this, [this](const QPoint& point) {
        // The menu opens as the button goes down, so its target is taken from the point.
        const LadderItem item = ladder_->ItemAt(point);
        commands_->SetTarget(item.kind == LadderItemKind::Node ? item.number : -1,
                             item.kind == LadderItemKind::Event ? item.number : -1);
        commands_->PopUp(ladder_->viewport()->mapToGlobal(point), {.afterRemoveNode = {refreshCommand_}});
    });
    connect(ladder_, &COrlLadderCtrl::KeyDown, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F1) {
            emit HelpRequested();
        }
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addWidget(ladder_, 1);

    // At least one event is allowed, even when maxFrames is 0.
    ladder_->SetMaxEvents(
        static_cast<int>(std::max<std::uint32_t>(thePreferences().memoryLimit.maxFrames, 1)));
    ApplyPreferences();
    ladder_->SetTimeFormat(thePreferences().frameList.timeDisplay);
    UpdateToggles();
}

CSingleCallDlg::~CSingleCallDlg() = default;

void CSingleCallDlg::ApplyPreferences() {
    ApplyLadderPreferences(*ladder_);
}

void CSingleCallDlg::SetTimeFormat(TimeFormat format) {
    ladder_->SetTimeFormat(format);
    ladder_->viewport()->update();
}

void CSingleCallDlg::SetBaseFrameTime(double seconds) {
    ladder_->SetBaseFrameTime(seconds);
    ladder_->viewport()->update();
}

std::optional<FrameItemKey> CSingleCallDlg::GetEventKey(int event) const {
    // The number is the index that DrawCall attached to the event, not the event's own number; one
    // beyond the list gives no key.
    const std::optional<std::uint32_t> index = GetEventNumber(*ladder_, event);
    if (!index || *index >= eventFrames_.size()) {
        return std::nullopt;
    }
    return eventFrames_[*index];
}

void CSingleCallDlg::BuildCallFlow() {
    Build();
    // Such a build starts with signalling selected and media not, whatever the toggles were
    // before.
    selectSignalling_ = true;
    selectMedia_ = false;
    UpdateToggles();
    // Old marks are cleared unless Ctrl is held, in which case the call's frames are added to
    // them.
    SelectCallFrames(!(QApplication::keyboardModifiers() & Qt::ControlModifier), true, false);
}

bool CSingleCallDlg::ApplyCallSettings() {
    // Without a call yet, this builds in any case. Later it compares with the settings of the last
    // build, and false tells the caller that nothing was redone.
    if (call_ && !ChangesCallBuild(builtWith_, thePreferences().callList)) {
        return false;
    }
    // Taken before Build, which empties the lists that both the frames and the selected arrow are
    // looked up in.
    const CallFrames before = GetCallFrames();
    // The arrow the user selected stays selected, found again by its frame.
    const LadderItem selected = ladder_->Model().Selection();
    const std::optional<FrameItemKey> selectedFrame =
        selected.kind == LadderItemKind::Event ? GetEventKey(selected.number) : std::nullopt;
    Build();
    for (int event = 0; selectedFrame && event < ladder_->GetEventCount(); ++event) {
        if (GetEventKey(event) == selectedFrame) {
            ladder_->SelectEvent(event);
            break;
        }
    }
    if (!frameList_) {
        return true;
    }
    const CallFrames after = GetCallFrames();
    // The marks that the toggles stand for follow the call: a frame that has left it loses its mark, one
    // that a toggle covers now and did not before gains one. The user's own marks stay as they are.
    using Keys = std::set<std::pair<FrameNumber, std::uint16_t>>;
    const auto collect = [this](const CallFrames& frames, bool all) {
        Keys keys;
        for (const auto& [selected, kind] :
             {std::pair(selectSignalling_, &frames.signalling), std::pair(selectMedia_, &frames.media)}) {
            if (!selected && !all) {
                continue;
            }
            for (const FrameItemKey key : *kind) {
                keys.emplace(key.frameNumber, key.itemIndex);
            }
        }
        return keys;
    };
    const auto without = [](const Keys& from, const Keys& taken) {
        std::vector<FrameItemKey> rest;
        for (const auto& [frame, item] : from) {
            if (!taken.contains({frame, item})) {
                rest.push_back({frame, item});
            }
        }
        return rest;
    };
    const Keys selectedBefore = collect(before, false);
    // With only the signalling toggle on and signalling frames 1, 2, 3 before and 1, 2, 4 after, 3
    // loses its mark and 4 gains one. The first call subtracts the whole new call, not just the
    // toggled part, so a frame that has moved from signalling to media keeps its mark though the
    // media toggle is off.
    frameList_->SetFramesMarked(without(selectedBefore, collect(after, true)), false);
    frameList_->SetFramesMarked(without(collect(after, false), selectedBefore), true);
    return true;
}

void CSingleCallDlg::Build() {
    // The ladder is emptied first, as its events hold indexes into the two lists. builtWith_
    // records the settings of this build, so DrawCall uses the same ones and ApplyCallSettings can
    // tell later what changed. CallBuilt comes last, when call, ladder and title agree.
    ladder_->RemoveAllEvents();
    eventFrames_.clear();
    eventStreams_.clear();
    builtWith_ = thePreferences().callList;
    call_ = std::make_shared<const CBuiltCall>(key_, merged_, builtWith_, LadderName);
    DrawCall();
    UpdateTitle();
    emit CallBuilt();
}

CSingleCallDlg::CallFrames CSingleCallDlg::GetCallFrames() const {
    // The signalling part takes the frame of every drawn arrow, so stream ends and digits are in
    // it too; the media part takes all packets of the streams that have a drawn arrow, each stream
    // once.
    CallFrames frames{.signalling = eventFrames_};
    if (!call_) {
        return frames;
    }
    std::vector<std::uint16_t> streams;
    for (const std::uint16_t stream : eventStreams_) {
        if (stream != 0 && std::ranges::find(streams, stream) == streams.end()) {
            streams.push_back(stream);
            const std::vector<FrameItemKey> packets = call_->GetStreamPackets(stream);
            frames.media.insert(frames.media.end(), packets.begin(), packets.end());
        }
    }
    return frames;
}

void CSingleCallDlg::DrawCall() {
    const CallListSettings& settings = builtWith_;
    ladder_->FillEventPairs(settings.groupShowEnd && settings.groupShowFill);
    std::map<std::uint16_t, int> streamStarts;
    std::optional<FrameTime> previous;
    for (const CallArrow& arrow : call_->GetArrows()) {
        const int source = toolBar_->GetNode(arrow.source);
        const int destination = toolBar_->GetNode(arrow.destination);
        // An arrow with an end that has no node is left out entirely: it enters neither list, and
        // the delta of the next arrow is measured across it.
        if (source < 0 || destination < 0) {
            continue;
        }
        // Seconds since the arrow drawn before: 10.750000 after 10.500000 gives 0.25, and the
        // first arrow gets 0.
        const double delta =
            previous ? static_cast<double>(arrow.time.ToMicroseconds() - previous->ToMicroseconds()) / 1e6
                     : 0.0;
        previous = arrow.time;
        // Read before the push, so it is the place the key is about to take. Both lists grow
        // together and must keep equal length.
        const auto index = static_cast<std::uint32_t>(eventFrames_.size());
        eventFrames_.push_back(arrow.key);
        eventStreams_.push_back(arrow.streamKey);
        const int event =
            ladder_->AddEvent(ToQString(arrow.label), source, destination, QVariant(index),
                              {arrow.time.seconds, static_cast<int>(arrow.time.microseconds), delta});
        if (!arrow.color) {
            continue;
        }
        ladder_->SetEventIsThick(event, true);
        ladder_->SetEventColor(event, ToQColor(*arrow.color));
        // Arrows come in time order, so the start of a stream is met before its end. If the start
        // was not drawn, the end is still coloured but gets no pair.
        if (!arrow.endsStream) {
            streamStarts.try_emplace(arrow.streamKey, event);
        } else if (const auto start = streamStarts.find(arrow.streamKey); start != streamStarts.end()) {
            ladder_->AddEventPair(start->second, event, ToQColor(settings.groupFillColor));
        }
    }
}

void CSingleCallDlg::UpdateTitle() {
    const auto isListed = [this](FrameItemKey key) {
        return frameList_ && frameList_->FindFrameRow(key) >= 0;
    };
    // Uses frameList_ unchecked; each use below asks isListed first, which is false without a
    // list.
    const auto rowText = [this](FrameItemKey key) {
        const EntryHandle entry = frameList_->GetEntry(frameList_->FindFrameRow(key));
        return entry ? ToQString(frameList_->GetRowText(*entry, FrameColumn::Frame)) : QString();
    };
    bool partial = !std::ranges::all_of(eventFrames_, isListed);
    QString frameText = "Unknown";
    if (isListed(key_)) {
        frameText = "Frame " + rowText(key_);
    } else {
        partial = true;
    }
    const QString partialText = partial ? " (Partial)" : "";
    title_ = frameText + partialText + " : " + ToQString(call_->GetCallId());
    caption_ = title_;
    if (!merged_.empty()) {
        // Merged calls take the place of the call id, for example "Frame 12 : Merged with 30, 41
        // and 1 Unknown", while title_ keeps the id.
        caption_ = frameText + partialText + " : Merged with ";
        QStringList present;
        int unknown = 0;
        for (const FrameItemKey key : merged_) {
            if (isListed(key)) {
                present.push_back(rowText(key));
            } else {
                ++unknown;
            }
        }
        caption_ += present.join(", ");
        if (unknown > 0) {
            caption_ += QString(" and %1 Unknown").arg(unknown);
        }
    }
    emit CaptionChanged(caption_);
}

bool CSingleCallDlg::MergeCall(const CSingleCallDlg& other) {
    // A call already merged is refused without a new build. Only the other window's own call is
    // taken, not the ones merged into it.
    if (std::ranges::find(merged_, other.GetCallKey()) != merged_.end()) {
        return false;
    }
    merged_.push_back(other.GetCallKey());
    BuildCallFlow();
    return true;
}

void CSingleCallDlg::RemoveMergedFrames() {
    merged_.clear();
    BuildCallFlow();
}

void CSingleCallDlg::FillMergeMenu() {
    mergeMenu_->clear();
    constexpr std::size_t kMaxMergeItems = 500;
    std::size_t count = 0;
    for (CSingleCallDlg* peer : peers_ ? peers_() : std::vector<CSingleCallDlg*>()) {
        if (peer == this || count++ == kMaxMergeItems) {
            continue;
        }
        // The count is 1 only at the first other call, so the removal entry appears once, and only
        // if there are others.
        if (count == 1) {
            mergeMenu_->addAction("Remove Merged Frames", this, &CSingleCallDlg::RemoveMergedFrames);
            mergeMenu_->addSeparator();
        }
        QString text = peer->GetTitle();
        // Qt reads a single ampersand as a shortcut mark, so A & B is passed as A && B. The
        // QPointer turns null if the peer is destroyed before its entry is chosen.
        mergeMenu_->addAction(text.replace('&', "&&"), this, [this, peer = QPointer<CSingleCallDlg>(peer)] {
            if (peer) {
                MergeCall(*peer);
            }
        });
    }
    if (count == 0) {
        mergeMenu_->addAction("<empty>")->setEnabled(false);
    }
}

void CSingleCallDlg::SelectCallFrames(bool clearMarks, bool signalling, bool media) {
    if (!frameList_ || !call_) {
        return;
    }
    if (clearMarks) {
        // ClearMarks can lead back to ResetSelections; the flag spares this window, whose toggles
        // are meant to stay as they are.
        selecting_ = true;
        frameList_->ClearMarks();
        selecting_ = false;
    }
    // Points into call_ and so is good only until the next Build replaces it.
    const FrameGroupList* groups = &call_->GetGroups();
    if (media) {
        // A stream has two arrows, but its packets are visited once.
        std::vector<std::uint16_t> streams;
        for (const std::uint16_t stream : eventStreams_) {
            if (stream != 0 && std::ranges::find(streams, stream) == streams.end()) {
                streams.push_back(stream);
            }
        }
        for (const std::uint16_t stream : streams) {
            for (const FrameItemKey packet : call_->GetStreamPackets(stream)) {
                frameList_->SelectFrame(packet,
                                        {.mark = selectMedia_, .unmark = !selectMedia_, .groups = groups});
            }
        }
    }
    if (signalling) {
        for (const FrameItemKey key : eventFrames_) {
            frameList_->SelectFrame(
                key, {.mark = selectSignalling_, .unmark = !selectSignalling_, .groups = groups});
        }
    }
    // The call's own frame is brought into view last and gets its mark even when a toggle has just
    // been switched off.
    frameList_->SelectFrame(key_, {.show = true, .mark = true, .groups = groups});
}

void CSingleCallDlg::ToggleSelectSignalling() {
    selectSignalling_ = !selectSignalling_;
    UpdateToggles();
    SelectCallFrames(false, true, false);
}

void CSingleCallDlg::ToggleSelectMedia() {
    selectMedia_ = !selectMedia_;
    UpdateToggles();
    SelectCallFrames(false, false, true);
}

void CSingleCallDlg::ResetSelections() {
    if (!selecting_) {
        selectSignalling_ = false;
        selectMedia_ = false;
        UpdateToggles();
    }
}

void CSingleCallDlg::UpdateToggles() {
    // In Qt setChecked does not emit triggered, so this does not run the toggle slots again.
    selectSignallingCommand_->setChecked(selectSignalling_);
    selectMediaCommand_->setChecked(selectMedia_);
}

void CSingleCallDlg::OnMouseClick(LadderButton button, LadderAction action, int number, LadderItemKind kind) {
    if (button != LadderButton::Left || action != LadderAction::Down) {
        return;
    }
    if (kind == LadderItemKind::Node) {
        toolBar_->SelectLabel(ladder_->GetNodeLabel(number));
        return;
    }
    const std::optional<FrameItemKey> key =
        kind == LadderItemKind::Event ? GetEventKey(number) : std::nullopt;
    if (!key || !frameList_ || !call_) {
        return;
    }
    // Both positions are put back after the selection, so the ladder stays where the user clicked
    // even if selecting the frame scrolls it.
    const int rows = ladder_->GetScrollPos(LadderBar::Rows);
    const int columns = ladder_->GetScrollPos(LadderBar::Columns);
    if (frameList_->GetSelectedRow() != frameList_->FindFrameRow(*key)) {
        frameList_->SelectFrame(*key, {.show = true, .highlightGroup = true, .groups = &call_->GetGroups()});
    }
    ladder_->SetScrollPos(LadderBar::Rows, rows);
    ladder_->SetScrollPos(LadderBar::Columns, columns);
}

}  // namespace tamsor
