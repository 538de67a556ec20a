// The "Decode", "Ladder" and "Call" pages of the preferences. Interface thread only.
#pragma once

#include <array>

#include "app/settings/dialogs/font_selector.h"
#include "app/settings/dialogs/preferences_host.h"
#include "app/settings/dialogs/settings_page.h"
#include "app/settings/store/display_prefs.h"
#include "app/settings/store/list_prefs.h"

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLineEdit;
class QListWidget;
class QSpinBox;

namespace tamsor {

class COrlLadderCtrl;

class CDecodePreferencesPage : public CSettingsPage {
    Q_OBJECT

public:
    CDecodePreferencesPage(CDecodeTreeViewPrefs& prefs, PreferencesHost host, QWidget* parent = nullptr);
    void Commit() override;

    CFontSelector& Selector() { return *selector_; }
    QListWidget* Layers() const { return layers_; }
    CColorButton* ColorButton() const { return color_; }

protected:
    void Load() override;

private:
    void RefreshLayers();
    void Defaults();

    CDecodeTreeViewPrefs& prefs_;
    PreferencesHost host_;
    QFontComboBox* names_;
    QComboBox* sizes_;
    CFontSelector* selector_;
    QListWidget* layers_;
    CColorButton* color_;
    std::array<StoredColor, 16> colors_{};
};

// The preview never shows a spacing or arrow size below 1.
int PreviewValue(const QString& text);

class CLadderPreferencesPage : public CSettingsPage {
    Q_OBJECT

public:
    CLadderPreferencesPage(CLadderControlPrefs& prefs, PreferencesHost host, QWidget* parent = nullptr);
    bool Validate() override;
    void Commit() override;

    COrlLadderCtrl* Sample() const { return sample_; }
    QLineEdit* SpacingEdit() const { return spacing_; }
    QLineEdit* ArrowEdit() const { return arrow_; }

protected:
    void Load() override;

private:
    void Defaults();

    CLadderControlPrefs& prefs_;
    PreferencesHost host_;
    QFontComboBox* names_;
    QComboBox* sizes_;
    CFontSelector* selector_;
    QLineEdit* spacing_;
    QLineEdit* arrow_;
    COrlLadderCtrl* sample_;
    CValueBindings bindings_;
    bool ready_ = false;
    // The spacing was edited since the page loaded its values: then it is the user's choice, whatever it is.
    bool spacingEdited_ = false;
};

class CCallPreferencesPage : public CSettingsPage {
    Q_OBJECT

public:
    CCallPreferencesPage(CCallListPrefs& prefs, PreferencesHost host, QWidget* parent = nullptr);
    bool Validate() override;
    void Commit() override;

    QCheckBox* ShowEnd() const { return showEnd_; }
    QCheckBox* ShowFill() const { return showFill_; }

protected:
    void Load() override;

private:
    void Show();
    void Defaults();

    CCallListPrefs& prefs_;
    PreferencesHost host_;
    QCheckBox* showEnd_;
    QCheckBox* showFill_;
    CColorButton* startColor_;
    CColorButton* endColor_;
    CColorButton* fillColor_;
    CValueBindings bindings_;
};

}  // namespace tamsor
