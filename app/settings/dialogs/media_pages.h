// The "Jitter", "Media Frame States" and "Voice Quality" pages of the preferences. The jitter page also
// runs as a dialog for one stream, and the media page as a read-only legend. Interface thread only.
#pragma once

#include <QDialog>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/settings/dialogs/settings_page.h"
#include "app/settings/store/media_prefs.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace tamsor {

class CEditableListCtrl;

// How one stream, or by default every stream, is buffered and drawn.
struct StreamJitterSettings {
    CJitterBufferModel model{JitterBufferType::None, {}};
    bool showJitterOverTime = false;
    StoredColor jitterOverTimeColor = 0x00FF00;
    bool useJitterMax = false;
    std::uint32_t jitterMaxValue = 0;

    static StreamJitterSettings FromGroup(const CJitterBufferPrefs& prefs);
};

class CJitterBufferOptions : public CSettingsPage {
    Q_OBJECT

public:
    // The page of the preferences: edits the JitterBuffer group.
    explicit CJitterBufferOptions(CJitterBufferPrefs& prefs, QWidget* parent = nullptr);
    // The dialog of one stream: edits `settings`, which the caller reads after OK.
    CJitterBufferOptions(CJitterBufferPrefs& prefs, const StreamJitterSettings& settings, QWidget* parent);

    bool Validate() override;
    void Commit() override;
    // What the controls hold now.
    StreamJitterSettings Read() const;

    QComboBox* TypeCombo() const { return type_; }
    CEditableListCtrl* ParameterList() const { return parameters_; }

protected:
    void Load() override;

private:
    void Build(bool dialogMode);
    void Show(const StreamJitterSettings& settings);
    void FillParameters();
    void Enable();
    void Defaults();

    CJitterBufferPrefs& prefs_;
    StreamJitterSettings start_;
    bool dialogMode_;
    QComboBox* type_;
    CEditableListCtrl* parameters_;
    QCheckBox* show_;
    CColorButton* color_;
    QCheckBox* useMax_;
    QLineEdit* max_;
};

// Runs the dialog for one stream; the new settings after OK. Defaults in it change only the dialog.
std::optional<StreamJitterSettings> EditStreamJitterSettings(QWidget* owner, const QString& title,
                                                             const StreamJitterSettings& settings);

class CMediaOptions : public CSettingsPage {
    Q_OBJECT

public:
    enum class Mode { Page, Legend };
    CMediaOptions(CMediaColorPrefs& prefs, Mode mode, QWidget* parent = nullptr);

    void Commit() override;
    int VisibleStateCount() const;
    CColorButton* Button(MediaFrameState state) const {
        return rows_[static_cast<std::size_t>(state)].button;
    }
    QCheckBox* CheckBox(MediaFrameState state) const { return rows_[static_cast<std::size_t>(state)].check; }

protected:
    void Load() override;

private:
    struct Row {
        QLabel* label = nullptr;
        CColorButton* button = nullptr;
        QCheckBox* check = nullptr;
    };
    void Enable();
    void Defaults();

    CMediaColorPrefs& prefs_;
    Mode mode_;
    std::array<Row, kMediaFrameStateCount> rows_;
};

// The legend window of the stream graphs: shown modeless, owned by `owner`.
QDialog* ShowMediaLegend(QWidget* owner);

// The E-model rows of the voice-quality page, and their check.
struct EModelRow {
    const char* parameter;
    const char* abbreviation;
    const char* unit;
    std::int16_t CEModelParams::*field;
    int minimum;
    int maximum;
    const char* message;
};
std::span<const EModelRow> EModelRows();
// The lines of the rows whose texts are not numbers in range, in row order. A text is taken as
// ReadDecimal does, but holding a letter or one of "!@#$%^&*(){}[]:;?><" makes it invalid.
std::string CheckEModelTexts(const std::vector<QString>& texts);
inline constexpr char kInvalidFieldsMessage[] =
    "The following fields have invalid data, this can be an invalid character or a value that falls outside "
    "of its valid range:\n\n";

class CVoiceQualityOptions : public CSettingsPage {
    Q_OBJECT

public:
    explicit CVoiceQualityOptions(CEModelPrefs& prefs, QWidget* parent = nullptr);

    bool Validate() override;
    void Commit() override;
    CEditableListCtrl* List() const { return list_; }

protected:
    void Load() override;

private:
    std::vector<QString> Texts() const;
    void Defaults();

    CEModelPrefs& prefs_;
    CEditableListCtrl* list_;
    QRadioButton* japanese_;
    QRadioButton* vqmon_;
};

}  // namespace tamsor
