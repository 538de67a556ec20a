// "Protocol Properties": the parameters that the protocol extension publishes, each with an editable
// value, checked by the extension when the page is left. Interface thread only.
#pragma once

#include <QStringList>

#include "app/settings/dialogs/preferences_host.h"
#include "app/settings/dialogs/settings_page.h"
#include "app/settings/store/engine_prefs.h"

namespace tamsor {

class CEditableListCtrl;

// The texts a parameter's value is chosen from, in the order of the numbers they stand for; empty for a
// parameter that takes a number.
QStringList GetParameterChoices(const CExtProtocolPrefs::Parameter& parameter);

class CExtProtocolOptions : public CSettingsPage {
    Q_OBJECT

public:
    CExtProtocolOptions(CExtProtocolPrefs& prefs, PreferencesHost host, QWidget* parent = nullptr);

    bool Validate() override;
    // Set when the user agreed to have the stored frames decoded again.
    bool ReprocessRequested() const { return reprocess_; }
    CEditableListCtrl* List() const { return list_; }

protected:
    void Load() override;

private:
    void Fill(bool reload);
    std::string RowValue(int row);
    void NoteChanges(const std::map<std::string, std::string>& before);
    void Defaults();

    CExtProtocolPrefs& prefs_;
    PreferencesHost host_;
    CEditableListCtrl* list_;
    std::vector<std::string> rowNames_;
    bool needsReprocess_ = false;
    bool needsReopen_ = false;
    bool reprocess_ = false;
};

}  // namespace tamsor
