// "Edit Naming Map": the rules of the naming map in an editable list, the catch-all rule below it, and on
// OK or Apply the map rebuilt from the page and written to its file. Interface thread only.
#pragma once

#include <QDialog>
#include <functional>
#include <map>
#include <optional>

#include "app/settings/dialogs/map_page_tools.h"
#include "app/settings/store/naming_map.h"

class QCheckBox;
class QLineEdit;

namespace tamsor {

class CEditableListCtrl;

// The rule that renames whatever no other rule matched.
inline constexpr char kCatchAllText[] = ".*";

struct CatchAllRule {
    bool inUse = false;
    std::string replacementText;
    bool useInList = false;
};

struct NamingRows {
    std::vector<CNamingMapEntry> rows;  // every rule but the catch-all ones
    CatchAllRule catchAll;              // the last catch-all rule
    int catchAllCount = 0;
};
NamingRows SplitNamingEntries(const std::vector<CNamingMapEntry>& entries);
// The rules as the map stores them: the rows, then the catch-all rule when there are rows or it is in use.
std::vector<CNamingMapEntry> JoinNamingEntries(const std::vector<CNamingMapEntry>& rows,
                                               const CatchAllRule& catchAll);

struct NamingRowError {
    int row = -1;
    QString message;
};
std::optional<NamingRowError> ValidateNamingRows(const std::vector<CNamingMapEntry>& rows);

// Hardware addresses, written with dashes and in lower case, and the IPv4 address of each, from the text of
// /proc/net/arp.
std::map<std::string, std::string> ParseArpTable(const std::string& text);
// The address to look up for a rule's original: the IPv4 address of a hardware address, or the text itself.
std::string AddressToResolve(const std::string& original, const std::map<std::string, std::string>& arp);
bool IsDottedIpv4(const std::string& text);

using LadderNodeNames = std::function<QStringList()>;
// The name of a host, or nothing.
using HostResolver = std::function<std::optional<std::string>(const std::string& address)>;
HostResolver DefaultHostResolver();

class CCustomNamingDlg : public QWidget {
    Q_OBJECT

public:
    CCustomNamingDlg(CNamingMap& map, QString initialName, LadderNodeNames ladderNames,
                     QWidget* parent = nullptr);

    bool Validate();
    // Rebuilds and saves the map.
    void Apply();
    bool IsChanged() const { return changed_; }
    bool WasApplied() const { return applied_; }

    void Add();
    void Remove();
    void ClearAll();
    void Move(int by);
    void ImportFromLadder();
    void ResolveAddresses(const HostResolver& resolver, const std::string& arpText);
    void Import();
    void Export();

    CEditableListCtrl* List() const { return list_; }
    QCheckBox* CatchAllCheck() const { return catchAll_; }
    QLineEdit* CatchAllEdit() const { return catchAllText_; }
    QCheckBox* CatchAllInList() const { return catchAllInList_; }
    const MapPageCommands& Commands() const { return commands_; }
    int PendingEditRow() const { return pendingEdit_; }

signals:
    void ChangedState(bool changed);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Fill();
    int AppendRow(const CNamingMapEntry& entry);
    std::vector<CNamingMapEntry> Rows();
    void SetChanged();
    void UpdateCommands();
    void ResizeColumns();

    CNamingMap& map_;
    QString initialName_;
    LadderNodeNames ladderNames_;
    CEditableListCtrl* list_;
    QCheckBox* catchAll_;
    QLineEdit* catchAllText_;
    QCheckBox* catchAllInList_;
    MapPageCommands commands_;
    int pendingEdit_ = -1;
    bool filling_ = false;
    bool changed_ = false;
    bool applied_ = false;
};

// Runs the editor, on `name` when one is given. True when the map was written, so that the views show the
// new names, whether the sheet was then closed with OK or Cancel.
bool EditNamingMap(QWidget* parent, CNamingMap& map, const QString& name = {},
                   LadderNodeNames ladderNames = {});

}  // namespace tamsor
