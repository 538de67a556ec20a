/*
 * Shows the rules of a naming map in an editable list, with the catch-all rule in separate
 * controls below it, and writes them back on request. Fill splits the stored entries between the
 * two places, and Apply joins them again to rebuild and save the map. User edits stay in the
 * controls until then, while changed_ drives the commands and, through ChangedState, the sheet's
 * Apply button. Validate has to pass before Apply, an order that EditNamingMap keeps for both of
 * its buttons. Host lookups run on other threads, but the list is touched on the calling thread
 * alone.
 */
#include "app/settings/dialogs/naming_map_dialog.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <future>
#include <set>
#include <span>
#include <sstream>

#include "app/settings/dialogs/editable_list_ctrl.h"
#include "app/widgets/help.h"
#include "app/widgets/help_topics.h"
#include "app/widgets/message_box.h"
#include "app/widgets/page_tool_bar.h"
#include "app/widgets/qt_conversions.h"
#include "app/widgets/wait_cursor.h"

namespace tamsor {

namespace {

// The order has to match the headings given to SetColumns, since these values are used directly as
// column indexes.
enum Column { kUse, kOriginal, kReplacement, kMatchType, kUseInList };
constexpr char kPlaceholder[] = "<TBD>";
constexpr int kNamingMapHelp = help::NamingMap;
constexpr int kPendingEditDelayMs = 250;

QStringList Names(std::span<const std::string_view> names) {
    QStringList list;
    for (auto name : names) {
        list << ToQString(name);
    }
    return list;
}

// A new rule starts unchecked, matching exactly and shown in the frame list, so the placeholder is
// not put in use until the user checks the row.
CNamingMapEntry NewRule(const QString& original) {
    return {false, original.toStdString(), kPlaceholder, NameMatchType::Exact, true};
}

}  // namespace

// An entry counts as catch-all by its original text alone, whatever its match type. Each one
// overwrites the one before, so with two of them the second is kept and catchAllCount is 2, which
// Fill uses to warn the user. With none, the catch-all rule stays unchecked and empty.
NamingRows SplitNamingEntries(const std::vector<CNamingMapEntry>& entries) {
    NamingRows split;
    for (const CNamingMapEntry& entry : entries) {
        if (entry.originalText == kCatchAllText) {
            split.catchAll = {entry.inUse, entry.replacementText, entry.useInList};
            ++split.catchAllCount;
        } else {
            split.rows.push_back(entry);
        }
    }
    return split;
}

// The catch-all rule goes after the rows and is written as RegEx. With rows present it is stored
// even when unchecked, so its replacement text survives a save. With no rows and an unchecked
// catch-all the result is empty.
std::vector<CNamingMapEntry> JoinNamingEntries(const std::vector<CNamingMapEntry>& rows,
                                               const CatchAllRule& catchAll) {
    std::vector<CNamingMapEntry> entries = rows;
    // A checked catch-all rule is kept even when it is the only rule.
    if (!rows.empty() || catchAll.inUse) {
        entries.push_back({catchAll.inUse, kCatchAllText, catchAll.replacementText, NameMatchType::RegEx,
                           catchAll.useInList});
    }
    return entries;
}

// Stops at the first bad row, whose index Validate uses to select it. Unchecked rows are tested
// too.
std::optional<NamingRowError> ValidateNamingRows(const std::vector<CNamingMapEntry>& rows) {
    constexpr char kTail[] = "\n\nThe item with the error will be selected when this message is closed.";
    for (std::size_t at = 0; at < rows.size(); ++at) {
        const QString original = ToQString(rows[at].originalText);
        switch (CNamingMap::ValidateRule(rows[at].originalText, rows[at].matchType)) {
        case RegExError::None:
            continue;
        case RegExError::BadExpression:
            return NamingRowError{
                static_cast<int>(at),
                QStringLiteral("\"%1\" is not a proper regular expression.").arg(original) + kTail};
        case RegExError::BadGroup:
            return NamingRowError{
                static_cast<int>(at),
                QStringLiteral("\"%1\" does not have a variable selected.").arg(original) + kTail};
        }
        // Reached by an error value that has no case above, so a new kind of RegExError still
        // blocks the save with a general message.
        return NamingRowError{static_cast<int>(at), QStringLiteral("There was a validation error.") + kTail};
    }
    return std::nullopt;
}

// Keys are written the way AddressToResolve looks them up: "AA:BB" in the table becomes "aa-bb".
// Empty text gives an empty table.
std::map<std::string, std::string> ParseArpTable(const std::string& text) {
    // "IP address  HW type  Flags  HW address  Mask  Device", one entry a line after the heading.
    std::map<std::string, std::string> table;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string ip, type, flags, hardware;
        // Lines with fewer than four fields, or whose first field is not an IPv4 address, are
        // skipped. Fields after the fourth are ignored.
        if (!(fields >> ip >> type >> flags >> hardware) || !IsDottedIpv4(ip)) {
            continue;
        }
        for (char& c : hardware) {
            // The cast to unsigned char is needed because std::tolower is undefined for negative
            // char values.
            c = c == ':' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        // emplace does not overwrite, so when one hardware address is listed with several IP
        // addresses, the first line wins.
        table.emplace(hardware, ip);
    }
    return table;
}

// A dash marks a possible hardware address. "AA-BB" is looked up as "aa-bb", and if the table
// lacks it the original comes back with its case unchanged. A host name with a dash takes the same
// path and is later dropped by the IPv4 test in ResolveAddresses.
std::string AddressToResolve(const std::string& original, const std::map<std::string, std::string>& arp) {
    if (original.find('-') == std::string::npos) {
        return original;
    }
    std::string key = original;
    for (char& c : key) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const auto found = arp.find(key);
    return found == arp.end() ? original : found->second;
}

// inet_pton accepts just the full four-part form, so "10.1" is refused, as are host names and
// empty text.
bool IsDottedIpv4(const std::string& text) {
    in_addr address{};
    return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

// The returned function holds no state, so ResolveAddresses can run it on several threads at once.
// It blocks until the lookup ends.
HostResolver DefaultHostResolver() {
    return [](const std::string& address) -> std::optional<std::string> {
        sockaddr_in socket{};
        socket.sin_family = AF_INET;
        if (inet_pton(AF_INET, address.c_str(), &socket.sin_addr) != 1) {
            return std::nullopt;
        }
        // NI_NAMEREQD makes getnameinfo fail when the address has no name. Without it the numeric
        // address would come back and be stored as the replacement.
        char host[NI_MAXHOST] = {};
        if (getnameinfo(reinterpret_cast<const sockaddr*>(&socket), sizeof socket, host, sizeof host, nullptr,
                        0, NI_NAMEREQD) != 0) {
            return std::nullopt;
        }
        return std::string(host);
    };
}

CCustomNamingDlg::CCustomNamingDlg(CNamingMap& map, QString initialName, LadderNodeNames ladderNames,
                                   QWidget* parent)
    : QWidget(parent),
      map_(map),
      initialName_(std::move(initialName)),
      ladderNames_(std::move(ladderNames)),
      list_(new CEditableListCtrl(this)),
      catchAll_(new QCheckBox("Catch All Remaining Values?", this)),
      catchAllText_(new QLineEdit(this)),
      catchAllInList_(new QCheckBox("Use in Frame List?", this)) {
    setObjectName("NamingMapPage");
    list_->setObjectName("NamingRules");
    catchAllText_->setObjectName("CatchAllReplacement");
    auto* toolBar = BuildMapToolBar(this, MapPageKind::NamingMap, commands_);
    list_->SetCheckBoxes(true);
    list_->SetColumns({"Use", "Original Name/IP", "Replacement Name/IP", "Match Type", "Use in Frame List?"});
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolBar);
    layout->addWidget(list_, 1);
    auto* catchAll = new QGridLayout;
    catchAll->addWidget(catchAll_, 0, 0);
    auto* label = new QLabel("Replacement Name/IP:", this);
    label->setBuddy(catchAllText_);
    catchAll->addWidget(label, 0, 1);
    catchAll->addWidget(catchAllText_, 0, 2);
    catchAll->addWidget(catchAllInList_, 0, 3);
    catchAll->setColumnStretch(2, 1);
    catchAllText_->setMinimumWidth(160);
    layout->addLayout(catchAll);

    connect(commands_.importFile, &QAction::triggered, this, &CCustomNamingDlg::Import);
    connect(commands_.exportFile, &QAction::triggered, this, &CCustomNamingDlg::Export);
    connect(commands_.importFromLadder, &QAction::triggered, this, &CCustomNamingDlg::ImportFromLadder);
    // If the table cannot be read, arp stays empty: hardware addresses then remain unresolved, but
    // rows holding an IPv4 address are still looked up.
    connect(commands_.resolveAddresses, &QAction::triggered, this, [this] {
        std::string arp;
        QFile file("/proc/net/arp");
        if (file.open(QIODevice::ReadOnly)) {
            arp = file.readAll().toStdString();
        }
        ResolveAddresses(DefaultHostResolver(), arp);
    });
    connect(commands_.add, &QAction::triggered, this, &CCustomNamingDlg::Add);
    connect(commands_.remove, &QAction::triggered, this, &CCustomNamingDlg::Remove);
    connect(commands_.clearAll, &QAction::triggered, this, &CCustomNamingDlg::ClearAll);
    connect(commands_.moveUp, &QAction::triggered, this, [this] { Move(-1); });
    connect(commands_.moveDown, &QAction::triggered, this, [this] { Move(1); });
    connect(list_, &QTableWidget::itemSelectionChanged, this, &CCustomNamingDlg::UpdateCommands);
    connect(list_, &CEditableListCtrl::CheckChanged, this, [this] {
        // Rows shown from the map change nothing.
        if (!filling_) {
            SetChanged();
        }
    });
    connect(list_, &CEditableListCtrl::EditComplete, this, &CCustomNamingDlg::SetChanged);
    // clicked and textEdited fire for user actions and not for setChecked or setText, so Fill can
    // load these three controls without marking the page changed.
    connect(catchAll_, &QCheckBox::clicked, this, &CCustomNamingDlg::SetChanged);
    connect(catchAllInList_, &QCheckBox::clicked, this, &CCustomNamingDlg::SetChanged);
    connect(catchAllText_, &QLineEdit::textEdited, this, &CCustomNamingDlg::SetChanged);

    Fill();
    // A bad stored rule is shown at once.
    Validate();
    // No stored rule carries the requested name, so a new one is added for it. This is an unsaved
    // change from the start.
    if (!initialName_.isEmpty() && pendingEdit_ < 0) {
        pendingEdit_ = AppendRow(NewRule(initialName_));
        changed_ = true;
    }
    UpdateCommands();
    if (pendingEdit_ >= 0) {
        // The editor opens on the replacement cell after a delay, because the page is built before
        // EditNamingMap shows the sheet. Passing this as context cancels the call if the page is
        // destroyed first.
        QTimer::singleShot(kPendingEditDelayMs, this, [this] {
            if (pendingEdit_ >= 0) {
                list_->SelectOnly(pendingEdit_);
                list_->ShowInPlaceEdit(pendingEdit_, kReplacement);
                pendingEdit_ = -1;
            }
        });
    }
}

// Puts one rule into a new last row and returns its index. It does not mark the page changed;
// callers that act for the user do that themselves.
int CCustomNamingDlg::AppendRow(const CNamingMapEntry& entry) {
    const int row = list_->AppendRow({});
    list_->SetCheck(row, entry.inUse);
    list_->SetItemText(row, kOriginal, ToQString(entry.originalText));
    list_->SetItemText(row, kReplacement, ToQString(entry.replacementText));
    list_->SetCellEditable(row, kOriginal, true);
    list_->SetCellEditable(row, kReplacement, true);
    // The enum value serves as index into both the choices and kMatchTypeNames, so the names must
    // stay in enum order. Rows relies on RegEx being index 1.
    const auto matchType = static_cast<int>(entry.matchType);
    list_->SetCellCombo(row, kMatchType, Names(CNamingMap::kMatchTypeNames), matchType);
    list_->SetItemText(row, kMatchType,
                       ToQString(CNamingMap::kMatchTypeNames[static_cast<std::size_t>(matchType)]));
    // Index 1 means shown in the frame list and 0 means not; Rows reads it back the same way.
    list_->SetCellCombo(row, kUseInList, Names(CNamingMap::kListFlagNames), entry.useInList ? 1 : 0);
    list_->SetItemText(row, kUseInList, ToQString(CNamingMap::kListFlagNames[entry.useInList ? 1 : 0]));
    return row;
}

// Replaces everything on the page with what the map holds now; the constructor and Import both use
// it. The filling_ flag must surround the row building, because setting check boxes would
// otherwise count as user changes.
void CCustomNamingDlg::Fill() {
    filling_ = true;
    list_->DeleteAllRows();
    const NamingRows split = SplitNamingEntries(map_.GetEntries());
    int byOriginal = -1;
    int byReplacement = -1;
    for (const CNamingMapEntry& entry : split.rows) {
        const int row = AppendRow(entry);
        if (!initialName_.isEmpty() && ToQString(entry.originalText) == initialName_) {
            byOriginal = row;
        }
        if (!initialName_.isEmpty() && ToQString(entry.replacementText) == initialName_) {
            byReplacement = row;
        }
    }
    // A match on the original name is preferred to one on the replacement. For "a" with row 0 "a"
    // to "b" and row 1 "c" to "a", row 0 is chosen. Among equal matches the last row wins, and -1
    // means none.
    pendingEdit_ = byOriginal >= 0 ? byOriginal : byReplacement;
    catchAll_->setChecked(split.catchAll.inUse);
    catchAllText_->setText(ToQString(split.catchAll.replacementText));
    catchAllInList_->setChecked(split.catchAll.useInList);
    filling_ = false;
    ResizeColumns();
    if (split.catchAllCount > 1) {
        ShowMessage(
            this,
            "Please note you had more than one \"catch all\" entry in your naming map.\n\nAfter pressing "
            "Okay or Apply you will only have one remaining.");
    }
}

void CCustomNamingDlg::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ResizeColumns();
}

// The two choice columns take 110 and 130 pixels and the text columns share what remains. With 900
// left beside the check column, text is 900 - 220 - 20 = 660, or 330 each. In a narrow window text
// stops at 120, so the columns may be wider than the list.
void CCustomNamingDlg::ResizeColumns() {
    list_->resizeColumnToContents(kUse);
    const int rest = std::max(0, list_->contentsRect().width() - list_->columnWidth(kUse));
    constexpr int kChoiceWidth = 110;
    list_->setColumnWidth(kMatchType, kChoiceWidth);
    list_->setColumnWidth(kUseInList, kChoiceWidth + 20);
    const int text = std::max(120, rest - 2 * kChoiceWidth - 20);
    list_->setColumnWidth(kOriginal, text / 2);
    // Takes the remainder rather than another half, so an odd width loses no pixel: 661 gives 330
    // and 331.
    list_->setColumnWidth(kReplacement, text - text / 2);
}

// Reads the rules back from the cells in list order, the reverse of AppendRow. The catch-all rule
// is not included, and text in a cell editor still open is not committed here; Validate does that
// first.
std::vector<CNamingMapEntry> CCustomNamingDlg::Rows() {
    std::vector<CNamingMapEntry> rows;
    for (int row = 0; row < list_->rowCount(); ++row) {
        const int matchType = list_->GetCellComboIndex(row, kMatchType);
        rows.push_back({list_->GetCheck(row), list_->GetItemText(row, kOriginal).toStdString(),
                        list_->GetItemText(row, kReplacement).toStdString(),
                        matchType == 1 ? NameMatchType::RegEx : NameMatchType::Exact,
                        list_->GetCellComboIndex(row, kUseInList) != 0});
    }
    return rows;
}

void CCustomNamingDlg::SetChanged() {
    changed_ = true;
    UpdateCommands();
}

// Has to run after each change of the selection or of changed_. It emits ChangedState every time,
// even when the value is the same.
void CCustomNamingDlg::UpdateCommands() {
    const auto selected = list_->SelectedRows();
    // Import and export work on the map itself, not on the controls. They are disabled while there
    // are unapplied changes, since an import would discard those and an export would leave them
    // out.
    commands_.importFile->setEnabled(!changed_);
    commands_.exportFile->setEnabled(!changed_);
    commands_.resolveAddresses->setEnabled(!selected.empty());
    commands_.remove->setEnabled(!selected.empty());
    commands_.moveUp->setEnabled(selected.size() == 1);
    commands_.moveDown->setEnabled(selected.size() == 1);
    emit ChangedState(changed_);
}

void CCustomNamingDlg::Add() {
    AppendRow(NewRule(kPlaceholder));
    ResizeColumns();
    SetChanged();
}

void CCustomNamingDlg::Remove() {
    const auto selected = list_->SelectedRows();
    // Deletes from the back so that the indexes still to be handled stay valid, which relies on
    // SelectedRows being in ascending order. Removing rows 1 and 3 deletes 3 first, and row 1 has
    // not moved.
    for (auto row = selected.rbegin(); row != selected.rend(); ++row) {
        list_->DeleteRow(*row);
    }
    ResizeColumns();
    SetChanged();
}

void CCustomNamingDlg::ClearAll() {
    list_->DeleteAllRows();
    ResizeColumns();
    SetChanged();
}

void CCustomNamingDlg::Move(int by) {
    const auto selected = list_->SelectedRows();
    if (selected.size() != 1) {
        return;
    }
    const int from = selected.front();
    // Clamping turns a move past either end into no move: row 0 moved by -1 stays 0, and the page
    // is not marked changed. One row is selected, so the upper bound is at least 0.
    const int to = std::clamp(from + by, 0, list_->rowCount() - 1);
    if (to == from) {
        return;
    }
    list_->SwapRows(from, to);
    list_->SelectOnly(to);
    SetChanged();
}

void CCustomNamingDlg::ImportFromLadder() {
    if (!ladderNames_) {
        return;
    }
    std::set<QString> originals;
    for (int row = 0; row < list_->rowCount(); ++row) {
        originals.insert(list_->GetItemText(row, kOriginal));
    }
    for (const QString& name : ladderNames_()) {
        // insert reports whether the name was new, so names already in the list and repeats within
        // the ladder's own names are both skipped. The comparison is case-sensitive.
        if (originals.insert(name).second) {
            AppendRow(NewRule(name));
        }
    }
    ResizeColumns();
    SetChanged();
}

// Looks up the host names of the selected rows and puts each one found in the replacement cell,
// checking the rule. Rows without an IPv4 address, directly or through the ARP table, are left
// alone, as are rows whose lookup finds nothing.
void CCustomNamingDlg::ResolveAddresses(const HostResolver& resolver, const std::string& arpText) {
    const CWaitCursor wait;
    const auto arp = ParseArpTable(arpText);
    // Each lookup may wait on the network, so they all run at once.
    std::vector<std::pair<int, std::future<std::optional<std::string>>>> lookups;
    for (const int row : list_->SelectedRows()) {
        const std::string address = AddressToResolve(list_->GetItemText(row, kOriginal).toStdString(), arp);
        if (IsDottedIpv4(address)) {
            // std::async copies the resolver and the address, so the threads share no data of this
            // page. The resolver must allow simultaneous calls.
            lookups.emplace_back(row, std::async(std::launch::async, resolver, address));
        }
    }
    bool resolved = false;
    for (auto& [row, lookup] : lookups) {
        // get waits for its lookup, so the interface is blocked until the slowest one ends.
        // Results are written here, on the calling thread, and the row numbers still hold because
        // no rows are added or removed in between.
        if (const auto host = lookup.get()) {
            list_->SetItemText(row, kReplacement, ToQString(*host));
            list_->SetCheck(row, true);
            resolved = true;
        }
    }
    if (resolved) {
        SetChanged();
    }
}

// Reads the file straight into the map, then shows the result. The page counts as changed
// afterwards, so Apply becomes available to save it.
void CCustomNamingDlg::Import() {
    list_->setFocus();
    if (const auto path = AskForMapFile(this, "Import Naming Map", false)) {
        map_.ReadFile(ToPath(*path));
        Fill();
        SetChanged();
    }
}

void CCustomNamingDlg::Export() {
    list_->setFocus();
    if (const auto path = AskForMapFile(this, "Export Naming Map", true)) {
        map_.WriteFile(ToPath(*path));
    }
}

// Shows a warning and selects the first bad row when a rule is not valid. The open editor is
// committed first so that text still being typed is checked, and then saved by Apply.
bool CCustomNamingDlg::Validate() {
    list_->CommitOpenEditor();
    const auto error = ValidateNamingRows(Rows());
    if (!error) {
        return true;
    }
    ShowWarning(this, error->message);
    list_->setFocus();
    list_->SelectOnly(error->row);
    return false;
}

// Does no checking of its own, so callers run Validate first. The map is reset before the entries
// are added, otherwise the old rules would be doubled.
void CCustomNamingDlg::Apply() {
    map_.SetDefaults();
    const CatchAllRule catchAll{catchAll_->isChecked(), catchAllText_->text().toStdString(),
                                catchAllInList_->isChecked()};
    // The joined vector lives until the loop ends, so its entries can be moved into the map.
    for (CNamingMapEntry& entry : JoinNamingEntries(Rows(), catchAll)) {
        map_.AddEntry(std::move(entry));
    }
    map_.Save();
    // applied_ is never cleared, so a later Cancel still reports the write. changed_ must be
    // cleared before UpdateCommands, which then enables import and export and turns off the
    // sheet's Apply button.
    applied_ = true;
    changed_ = false;
    UpdateCommands();
}

bool EditNamingMap(QWidget* parent, CNamingMap& map, const QString& name, LadderNodeNames ladderNames) {
    QDialog sheet(parent);
    sheet.setWindowTitle("Edit Naming Map");
    sheet.setObjectName("NamingMapSheet");
    auto* page = new CCustomNamingDlg(map, name, std::move(ladderNames), &sheet);
    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply | QDialogButtonBox::Help,
        &sheet);
    auto* apply = buttons->button(QDialogButtonBox::Apply);
    // The constructor emitted ChangedState before anything was connected, so the first state is
    // read directly. It is already true when a rule was added for the given name.
    apply->setEnabled(page->IsChanged());
    QObject::connect(page, &CCustomNamingDlg::ChangedState, apply, &QPushButton::setEnabled);
    // A failed check leaves the sheet open on the bad row. OK saves even when nothing was changed,
    // so the function then returns true as well.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &sheet, [&] {
        if (page->Validate()) {
            page->Apply();
            sheet.accept();
        }
    });
    QObject::connect(apply, &QPushButton::clicked, &sheet, [&] {
        if (page->Validate()) {
            page->Apply();
        }
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &sheet, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, &sheet,
                     [&] { ShowWindowHelp(sheet, kNamingMapHelp); });
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), &sheet);
    QObject::connect(help, &QShortcut::activated, &sheet, [&] { ShowWindowHelp(sheet, kNamingMapHelp); });
    auto* layout = new QVBoxLayout(&sheet);
    layout->addWidget(page, 1);
    layout->addWidget(buttons);
    sheet.resize(920, 500);
    // Blocks until the sheet closes, which keeps the locals captured by reference in the handlers
    // alive while they can run.
    sheet.exec();
    // The sheet owns the page and is destroyed on return, so the result has to be read from the
    // page here.
    return page->WasApplied();
}

}  // namespace tamsor
