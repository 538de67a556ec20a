// "Preferences": the option pages of the program in one sheet. A page is loaded when first shown, checked
// when it is left, and stored on OK only if it was shown. Interface thread only.
#pragma once

#include <QDialog>
#include <vector>

#include "app/settings/dialogs/preferences_host.h"

class QTabWidget;

namespace tamsor {

class CSettingsPage;
class CExtProtocolOptions;
class CTsqPreferenceManager;

// The tabs, as the sheet arranges them.
enum class PreferencesPage {
    Ladder,
    Decode,
    Call,
    JitterBuffer,
    Email,
    Media,
    VoiceQuality,
    ProtocolProperties,
    Advanced
};

class CPreferencesSheet : public QDialog {
    Q_OBJECT

public:
    // Protocol Properties is offered only when `withExtension`.
    CPreferencesSheet(CTsqPreferenceManager& preferences, PreferencesHost host, bool withExtension,
                      QWidget* parent = nullptr);

    void accept() override;

    // True after OK when the user asked for the stored frames to be decoded again.
    bool RefreshRequested() const;
    int PageCount() const;
    CSettingsPage* Page(PreferencesPage page) const;
    QTabWidget* Tabs() const { return tabs_; }

protected:
    bool event(QEvent* event) override;

private:
    void Add(CSettingsPage* page);
    void TurnTo(int index);
    void Help();

    QTabWidget* tabs_;
    std::vector<CSettingsPage*> pages_;
    std::vector<PreferencesPage> kinds_;
    CExtProtocolOptions* extension_ = nullptr;
    int current_ = 0;
    bool refresh_ = false;
};

// Runs the sheet on the program's groups; true after OK when the stored frames are to be decoded again.
bool RunPreferencesSheet(QWidget* parent, const PreferencesHost& host);

}  // namespace tamsor
