// The modal "Set Adapter" dialog, in which the user chooses the adapters and TDM boards to capture on.
// Building it already reads the devices and the saved choice, so the shell may take the choice without
// showing it. Interface thread.
#pragma once

#include <QDialog>

#include "app/capture/adapter_list.h"
#include "app/widgets/help_topics.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace tamsor {

class CAdapterSelectDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kHelpContext = help::SetAdapter;

    // Without entries the devices are listed now.
    explicit CAdapterSelectDlg(QWidget* parent = nullptr, std::vector<AdapterEntry> entries = {},
                               std::uint32_t tdmBoards = 0);

    std::uint32_t GetSelection() const { return selection_; }
    const std::vector<AdapterEntry>& GetEntries() const { return entries_; }
    std::vector<std::string> GetSelectedAdapterNames() const {
        return SelectedAdapterNames(entries_, selection_);
    }
    std::vector<std::uint32_t> GetSelectedBoards() const { return SelectedBoards(entries_, selection_); }

    void accept() override;

protected:
    bool event(QEvent* event) override;

private:
    void OnItemChanged(QTreeWidgetItem* item);
    void OnHelp();

    std::uint32_t selection_ = 0;
    std::vector<AdapterEntry> entries_;
    QTreeWidget* list_ = nullptr;
    bool spreading_ = false;
};

}  // namespace tamsor
