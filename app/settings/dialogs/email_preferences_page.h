// The "Email" page of the preferences: who is told when a trigger sends mail. Interface thread only.
#pragma once

#include "app/settings/dialogs/settings_page.h"

class QLineEdit;

namespace tamsor {

class CEmailPrefs;

class CEmailPreferencesPage : public CSettingsPage {
    Q_OBJECT

public:
    explicit CEmailPreferencesPage(CEmailPrefs& prefs, QWidget* parent = nullptr);
    void Commit() override;

protected:
    void Load() override;

private:
    CEmailPrefs& prefs_;
    QLineEdit* recipients_;
};

}  // namespace tamsor
