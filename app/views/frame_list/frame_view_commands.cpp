// The frame list's context menu, and finding, copying and saving its rows.
#include <QActionGroup>
#include <QMenu>

#include "app/settings/store/tsq_preference_manager.h"
#include "app/views/common/csv_log.h"
#include "app/views/common/sort_header_ctrl.h"
#include "app/views/common/view_commands.h"
#include "app/views/frame_list/frame_list_model.h"
#include "app/views/frame_list/frame_summary_report.h"
#include "app/views/frame_list/frame_view.h"
#include "app/widgets/message_box.h"
#include "app/widgets/wait_cursor.h"

namespace tamsor {
namespace {

bool Matches(const CFrameListEntry& entry, const CFrameFilter& filter) {
    const FrameItem item = FetchFrameItem(entry.GetKey());
    return item && (filter.Match(*item.layer) || (!item.node->IsLayerNode() && filter.MatchItem(*item.node)));
}

bool CanBeDecodedAs(const CLayer& layer) {
    const LayerTypeId type = layer.GetTypeId();
    return type == LayerTypeId::Udp || type == LayerTypeId::Megaco || type == LayerTypeId::Tcp ||
           type == LayerTypeId::Sip;
}

std::uint16_t ToPort(const std::string& text) {
    return QString::fromStdString(text).toUShort();
}

}  // namespace

void CFrameView::CreateCommands() {
    const auto add = [this](const char* name, const char* text, std::function<void()> run) {
        return AddViewCommand(this, name, text, std::move(run));
    };
    commands_.displayAsText = add("displayMarkedAsText", "Display Marked Packets As Text...",
                                  [this] { OnDisplayMarkedPacketsAsText(); });
    commands_.saveMarked = add("saveMarked", "Save Marked Packets...",
                               [this] { emit SaveMarkedPacketsRequested(GetMarkedFrameNumbers()); });
    commands_.saveMarkedAsRtp = add("saveMarkedAsRtp", "Save Marked Packets As RTP...", [this] {
        emit SaveMarkedPacketsAsRtpRequested(GetMarkedFrameNumbers());
    });
    commands_.decodeAs = add("decodePacketAs", "Decode Packet As...", [this] { OnDecodePacketAs(); });
    commands_.saveAsCsv = add("saveAsCsv", "Save As CSV...", [this] { OnSaveAsCsv(); });
    commands_.associatedCall = add("associatedCall", "Associated Call...", [this] { OnAssociatedCall(); });
    commands_.unmarkAll = add("unmarkAll", "Unmark All Marked Packets", [this] { ClearMarks(); });
    commands_.setDeltaBase = add("setDeltaTimeBase", "Set Delta Time Base Frame",
                                 [this] { SetDeltaBaseRow(GetContextCell().row()); });
    commands_.autoScroll = add("autoScroll", "Auto Scroll", [] {
        CFrameListPrefs& preferences = thePreferences().frameList;
        preferences.autoScrollFrame = !preferences.autoScrollFrame;
        preferences.Save();
    });
    commands_.autoScroll->setCheckable(true);
}

void CFrameView::CreateMenus() {
    commands_.markAsColor = new QMenu("Mark as Color", this);
    commands_.changeMarkedToColor = new QMenu("Change Marked to Color", this);
    for (const MarkColor& color : kMarkColors) {
        const QString name = color.name;
        QAction* markAs =
            AddViewCommand(this, "markAs" + name, name, [this, color] { MarkAsColor(color.set); });
        markAs->setCheckable(true);
        commands_.markAsColor->addAction(markAs);
        commands_.changeMarkedToColor->addAction(AddViewCommand(
            this, "changeMarkedTo" + name, name, [this, color] { ChangeMarkedToColor(color.set); }));
    }

    commands_.timeFormat = new QMenu("Time Stamp Format", this);
    auto* formats = new QActionGroup(this);
    for (const TimeFormatTexts& texts : kTimeFormats) {
        QAction* command =
            AddViewCommand(this, texts.commandName, texts.menuText,
                           [this, format = texts.format] { emit TimeFormatRequested(format); });
        command->setCheckable(true);
        commands_.timeFormat->addAction(formats->addAction(command));
    }

    GetHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GetHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        if (GetHeader()->logicalIndexAt(point) == static_cast<int>(FrameColumn::Time)) {
            PopUpMenu(this, GetHeader()->mapToGlobal(point), commands_.timeFormat->actions());
        }
    });
}

QList<QAction*> CFrameView::GetContextMenuCommands() {
    const Commands& own = commands_;
    QList<QAction*> menu = captureCommands_;
    menu << own.displayAsText << own.saveMarked << own.saveMarkedAsRtp << own.decodeAs << own.saveAsCsv
         << own.associatedCall << kMenuSeparator;
    menu << own.autoScroll << restoreColumnWidths_ << own.unmarkAll << kMenuSeparator;
    menu << own.markAsColor->menuAction() << own.changeMarkedToColor->menuAction() << kMenuSeparator;
    menu << own.setDeltaBase << own.timeFormat->menuAction() << kMenuSeparator;
    menu << copy_ << copyCell_ << copyPartial_ << kMenuSeparator << help_;
    return menu;
}

void CFrameView::UpdateCommands() {
    CReportListView::UpdateCommands();
    const bool haveMarked = HasMarkedFrames();
    const EntryHandle clicked = GetLastClickedEntry();
    const FrameItem item = haveMarked && clicked ? FetchFrameItem(clicked->GetKey()) : FrameItem();
    const TimeFormat format = GetFormatter().timeFormat;

    for (QAction* command : {commands_.displayAsText, commands_.saveMarked, commands_.saveMarkedAsRtp}) {
        command->setEnabled(haveMarked);
    }
    commands_.decodeAs->setEnabled(item && CanBeDecodedAs(*item.layer));
    commands_.associatedCall->setEnabled(item.layer.IsValid());
    commands_.saveAsCsv->setEnabled(!documentBusy_ && GetItemCount() > 0);
    commands_.autoScroll->setChecked(thePreferences().frameList.autoScrollFrame);
    commands_.setDeltaBase->setEnabled(format == TimeFormat::DeltaToBase);
    commands_.timeFormat->actions().at(static_cast<int>(format))->setChecked(true);

    const MarkSet shownColor = GetMarks().GetColor(lastClicked_).value_or(MarkSet::Marked);
    for (int index = 0; index < std::ssize(kMarkColors); ++index) {
        QAction* markAs = commands_.markAsColor->actions().at(index);
        markAs->setEnabled(item.layer.IsValid());
        markAs->setChecked(kMarkColors[index].set == shownColor &&
                           GetMarks().Contains(shownColor, lastClicked_));
        commands_.changeMarkedToColor->actions().at(index)->setEnabled(haveMarked);
    }
    emit StateChanged();
}

void CFrameView::OnAssociatedCall() {
    const EntryHandle entry = GetLastClickedEntry();
    if (entry && GetStoredFrames().Contains(entry->GetFrameNumber())) {
        emit AssociatedCallRequested(entry->GetFrameNumber(), entry->GetItemIndex());
    }
}

void CFrameView::OnDecodePacketAs() {
    const EntryHandle entry = GetLastClickedEntry();
    const LayerHandle layer = entry ? FetchFrameItem(entry->GetKey()).layer : nullptr;
    const LayerTypeId transport = layer ? layer->GetTransportType() : LayerTypeId::Base;
    if (transport == LayerTypeId::Udp || transport == LayerTypeId::Tcp) {
        emit DecodePacketAsRequested(ToPort(layer->GetSourcePort()), ToPort(layer->GetDestinationPort()),
                                     transport);
    }
}

void CFrameView::OnSaveAsCsv() {
    // The list may be cleared from outside while the dialogs are open.
    const auto getRow = [this](std::size_t row) {
        const EntryHandle entry = GetEntry(static_cast<int>(row));
        return entry ? GetFormatter().GetTexts(*entry, FetchFrameItem(entry->GetKey()))
                     : std::vector<std::string>();
    };
    SaveRowsAsCsv(this, {.name = "Frame List",
                         .title = documentTitle_,
                         .columnTitles = GetFormatter().GetTitles(),
                         .rowCount = static_cast<std::size_t>(GetItemCount()),
                         .getRow = getRow});
}

QString CFrameView::BuildCopyText() const {
    return GetListText(*model_, GetMarkedRows(), "\r\n");
}

int CFrameView::PrintSummary(const PrintSection& section, bool allRows) const {
    return PrintFrameSummary(section, allRows ? GetAllEntries() : GetMarkedFrames(), GetFormatter());
}

int CFrameView::FindNextMatch(int startRow, bool backwards, const CFrameFilter& filter) const {
    const CWaitCursor wait;
    const int count = GetItemCount();
    int row = startRow;
    for (int step = 0; step < count; ++step) {
        row = backwards ? (row > 0 ? row : count) - 1 : (row + 1 < count ? row + 1 : 0);
        if (const CFrameListEntry* entry = Rows().GetEntry(row); entry && Matches(*entry, filter)) {
            return row;
        }
    }
    return kNoRow;
}

bool CFrameView::FindNext(const CFrameFilter& filter, bool backwards) {
    findFilter_ = filter;
    return FindAgain(backwards);
}

bool CFrameView::FindAgain(bool backwards) {
    return ShowMatch(FindNextMatch(std::max(GetSelectedRow(), 0), backwards, findFilter_));
}

bool CFrameView::MarkAll(const CFrameFilter& filter) {
    findFilter_ = filter;
    int firstRow = kNoRow;
    {
        const CWaitCursor wait;
        // Arrival order reads the disk cache from front to back, however the list is sorted.
        for (const CFrameListEntry& entry : Rows().GetEntries()) {
            const int row = FindEntryRow(entry.GetEntryNumber());
            if (row != kNoRow && Matches(entry, filter)) {
                Marks().Add(MarkSet::Marked, entry.GetEntryNumber());
                firstRow = firstRow == kNoRow ? row : std::min(firstRow, row);
            }
        }
    }
    return ShowMatch(firstRow);
}

bool CFrameView::ShowMatch(int row) {
    if (!SelectRow(row, {.show = true})) {
        ShowWarning(this, "Nothing Found!!!");
    }
    setFocus();
    return row != kNoRow;
}

}  // namespace tamsor
