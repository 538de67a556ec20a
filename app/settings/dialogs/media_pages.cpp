/*
 * Implements the settings pages for the jitter buffer, the media frame states and the voice
 * quality parameters, and two dialogs that reuse the first two pages. Load copies a preference
 * group into the controls, user edits call SetModified, and Commit copies the controls back and
 * saves the group. On a settings page, Defaults resets the shared group at once, ahead of Commit.
 * The stream jitter dialog leaves the group alone and returns its result as a value, and the
 * legend only displays.
 */
#include "app/settings/dialogs/media_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "app/settings/dialogs/editable_list_ctrl.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "app/widgets/help.h"
#include "app/widgets/help_topics.h"
#include "app/widgets/message_box.h"
#include "app/widgets/qt_conversions.h"

namespace tamsor {

namespace {

// Inclusive upper limit of the preferred Y-axis value, used both for the check and for the range
// in the warning.
constexpr std::uint32_t kMaxJitterMaxValue = 1000;
constexpr int kStreamJitterHelp = help::StreamJitter;

}  // namespace

StreamJitterSettings StreamJitterSettings::FromGroup(const CJitterBufferPrefs& prefs) {
    // The values are matched by position, so their order must follow that of the fields in
    // StreamJitterSettings.
    return {prefs.model, prefs.displayJitterOverTimeFlag, prefs.jitterOverTimeColor, prefs.useJitterMaxFlag,
            prefs.jitterMaxValue};
}

CJitterBufferOptions::CJitterBufferOptions(CJitterBufferPrefs& prefs, QWidget* parent)
    : CSettingsPage("Jitter", help::JitterPreferences, parent), prefs_(prefs), dialogMode_(false) {
    Build(false);
}

// In dialog mode the settings come from start_ and prefs_ is never written: Load reads start_,
// Defaults skips the group and Commit returns early.
CJitterBufferOptions::CJitterBufferOptions(CJitterBufferPrefs& prefs, const StreamJitterSettings& settings,
                                           QWidget* parent)
    : CSettingsPage("Jitter", kStreamJitterHelp, parent), prefs_(prefs), start_(settings), dialogMode_(true) {
    Build(true);
}

void CJitterBufferOptions::Build(bool dialogMode) {
    type_ = new QComboBox(this);
    type_->setObjectName("JitterBufferType");
    parameters_ = new CEditableListCtrl(this);
    parameters_->setObjectName("JitterBufferParameters");
    parameters_->SetColumns({"Parameter", "Value"});
    parameters_->horizontalHeader()->setStretchLastSection(true);
    show_ = new QCheckBox("Show Jitter Over Time", this);
    color_ = new CColorButton("JOT Color", this);
    useMax_ = new QCheckBox("Preferred Y-Axis", this);
    max_ = new QLineEdit(this);
    max_->setObjectName("JitterMaxValue");
    max_->setMaximumWidth(120);
    // Admits digits only, so no sign can be typed, but also an empty text and a run of any length;
    // Validate deals with those two.
    max_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), max_));
    auto* defaults = new QPushButton("Defaults", this);

    auto* layout = new QVBoxLayout(this);
    auto* typeLabel =
        new QLabel(dialogMode ? "Choose the Jitter Buffer:" : "Choose the Default Jitter Buffer:", this);
    typeLabel->setBuddy(type_);
    layout->addWidget(typeLabel);
    layout->addWidget(type_);
    layout->addWidget(parameters_, 1);
    auto* curve = new QGridLayout;
    curve->addWidget(show_, 0, 0);
    curve->addWidget(color_, 0, 1);
    curve->addWidget(useMax_, 1, 0);
    curve->addWidget(max_, 1, 1);
    curve->setColumnStretch(2, 1);
    layout->addLayout(curve);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(defaults);
    layout->addLayout(buttons);

    // The items go in before the handler is connected, because adding the first item to an empty
    // box selects it and would mark the page as modified. Each item carries its type number as
    // data, which is what the other methods read.
    for (std::uint32_t type = 0; type < kJitterBufferTypeCount; ++type) {
        type_->addItem(ToQString(GetJitterBufferTypeName(static_cast<JitterBufferType>(type))), type);
    }
    connect(type_, &QComboBox::currentIndexChanged, this, [this] {
        FillParameters();
        SetModified();
    });
    // The clicked signal comes from the user and not from setChecked, so Show can set the boxes
    // without marking the page as modified.
    connect(show_, &QCheckBox::clicked, this, [this] {
        Enable();
        SetModified();
    });
    connect(useMax_, &QCheckBox::clicked, this, [this] {
        Enable();
        SetModified();
    });
    connect(color_, &CColorButton::ColorChosen, this, [this] { SetModified(); });
    connect(parameters_, &CEditableListCtrl::EditComplete, this, [this] { SetModified(); });
    connect(defaults, &QPushButton::clicked, this, &CJitterBufferOptions::Defaults);
}

void CJitterBufferOptions::Load() {
    Show(dialogMode_ ? start_ : StreamJitterSettings::FromGroup(prefs_));
}

void CJitterBufferOptions::Show(const StreamJitterSettings& settings) {
    // Has to be stored before FillParameters runs, since that takes the stored parameter texts
    // from start_.
    start_ = settings;
    show_->setChecked(settings.showJitterOverTime);
    color_->SetColor(settings.jitterOverTimeColor);
    useMax_->setChecked(settings.useJitterMax);
    max_->setText(QString::number(settings.jitterMaxValue));
    const int index = type_->findData(static_cast<std::uint32_t>(settings.model.type));
    // Blocks the index handler, which would fill the rows and call SetModified for a change the
    // user did not make. The rows are therefore filled by hand below. A type that is not in the
    // box gives index -1, which leaves no selection and an empty parameter list.
    const QSignalBlocker blocker(type_);
    type_->setCurrentIndex(index);
    FillParameters();
    Enable();
}

// Rebuilds the rows for the selected type from its parameter table. The stored texts are used only
// if the type is the one in start_; any other type shows its default texts. Edits live in the rows
// alone, so choosing another type drops them, and coming back shows the texts of start_ again.
void CJitterBufferOptions::FillParameters() {
    parameters_->DeleteAllRows();
    if (type_->currentIndex() >= 0) {
        const auto type = static_cast<JitterBufferType>(type_->currentData().toUInt());
        const bool useStored = type == start_.model.type;
        const auto table = GetJitterBufferParameters(type);
        for (std::size_t at = 0; at < table.size(); ++at) {
            const int row = parameters_->AppendRow(ToQString(table[at].name));
            parameters_->SetCellEditable(row, 1, true);
            // Covers a stored list shorter than the table: with one stored text and three
            // parameters, row 0 shows the stored text and rows 1 and 2 their defaults.
            const bool stored = useStored && at < start_.model.parameters.size();
            parameters_->SetItemText(row, 1,
                                     ToQString(stored ? start_.model.parameters[at] : table[at].defaultText));
        }
    }
    parameters_->resizeColumnToContents(0);
}

// The maximum depends on both boxes and the other two controls on the first. With the curve off,
// all three are greyed even if the Y-axis box is still checked.
void CJitterBufferOptions::Enable() {
    color_->setEnabled(show_->isChecked());
    useMax_->setEnabled(show_->isChecked());
    max_->setEnabled(show_->isChecked() && useMax_->isChecked());
}

void CJitterBufferOptions::Defaults() {
    // A local group supplies the default values, so that dialog mode can show them without
    // touching the shared group.
    CJitterBufferPrefs defaults;
    defaults.SetDefaults();
    if (!dialogMode_) {
        // The page edits the group itself, so its defaults take effect at once.
        prefs_.SetDefaults();
    }
    StreamJitterSettings shown = StreamJitterSettings::FromGroup(defaults);
    // The selected type stays; its rows show their default texts.
    if (type_->currentIndex() >= 0) {
        shown.model.type = static_cast<JitterBufferType>(type_->currentData().toUInt());
        // With no stored texts, FillParameters finds nothing to take from start_ and falls back to
        // the default text in each row.
        shown.model.parameters.clear();
    }
    Show(shown);
    // Show leaves the modified state alone, so it is set here.
    SetModified();
}

// Accepts 0 to 1000 inclusive: "1000" passes, while "1001" and an empty text are refused. The
// field is checked even while it is disabled, because Read takes its value in that state too.
bool CJitterBufferOptions::Validate() {
    const QString text = max_->text().trimmed();
    // Read with saturation, so that a run of digits too long for any integer is refused as well.
    if (text.isEmpty() || ReadDecimal(text) > kMaxJitterMaxValue) {
        ShowWarning(this, RangeMessage(0, kMaxJitterMaxValue));
        max_->setFocus();
        max_->selectAll();
        return false;
    }
    return true;
}

// Collects the controls without changing anything. The parameter texts go out in row order, which
// is the table order that FillParameters relies on when it matches them by index. Without a
// selected type the result is None.
StreamJitterSettings CJitterBufferOptions::Read() const {
    StreamJitterSettings settings;
    settings.model.type = type_->currentIndex() >= 0
                              ? static_cast<JitterBufferType>(type_->currentData().toUInt())
                              : JitterBufferType::None;
    for (int row = 0; row < parameters_->rowCount(); ++row) {
        settings.model.parameters.push_back(parameters_->GetItemText(row, 1).toStdString());
    }
    settings.showJitterOverTime = show_->isChecked();
    settings.jitterOverTimeColor = color_->GetColor();
    settings.useJitterMax = useMax_->isChecked();
    settings.jitterMaxValue = ReadUnsigned(max_->text());
    return settings;
}

void CJitterBufferOptions::Commit() {
    // In dialog mode the result leaves through Read, and the group must stay as it was.
    if (dialogMode_) {
        return;
    }
    const StreamJitterSettings settings = Read();
    prefs_.model = settings.model;
    prefs_.displayJitterOverTimeFlag = settings.showJitterOverTime;
    prefs_.jitterOverTimeColor = settings.jitterOverTimeColor;
    prefs_.useJitterMaxFlag = settings.useJitterMax;
    prefs_.jitterMaxValue = settings.jitterMaxValue;
    prefs_.Save();
}

// Runs the jitter page in a modal dialog and returns the edited settings, or nothing on Cancel.
// The caller has to store the result, as no preference group is changed here.
std::optional<StreamJitterSettings> EditStreamJitterSettings(QWidget* owner, const QString& title,
                                                             const StreamJitterSettings& settings) {
    QDialog dialog(owner);
    dialog.setWindowTitle(title.isEmpty() ? QStringLiteral("Jitter") : QStringLiteral("Jitter : ") + title);
    auto* page = new CJitterBufferOptions(thePreferences().jitterBuffer, settings, &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(page);
    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        // OK closes the dialog only when the page is valid; otherwise it stays open with the
        // warning's field focused.
        if (page->Validate()) {
            dialog.accept();
        }
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, &dialog,
                     [&] { ShowWindowHelp(dialog, kStreamJitterHelp); });
    QObject::connect(new QShortcut(QKeySequence::HelpContents, &dialog), &QShortcut::activated, &dialog,
                     [&] { ShowWindowHelp(dialog, kStreamJitterHelp); });
    page->EnsureLoaded();
    // Room for the parameter names and values beside each other.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(480, 420)));
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // Reading after exec works because the dialog, and with it the page, is destroyed only when
    // this function returns.
    return page->Read();
}

namespace {

// Describes one state's line on the page. A state with a null label gets no controls, so its
// preferences are neither shown nor changed by Commit.
struct MediaStateRow {
    MediaFrameState state;
    const char* label;  // null: not on the page
    bool hasCheckBox;
};

// The order here is the order of the lines on the page. The state value, not the position in this
// table, selects the entry of rows_. Of the 14 states three have no label, so 11 lines appear.
constexpr MediaStateRow kMediaStateRows[] = {
    {MediaFrameState::NoProblem, "No Problems:", false},
    {MediaFrameState::OutOfSeq, "Out of sequence:", true},
    {MediaFrameState::MultiState, "Multi-State:", true},
    {MediaFrameState::UnableToDecode, "Unable to decode:", true},
    {MediaFrameState::LostFrame, "Lost Frame:", true},
    {MediaFrameState::SeqSkip, nullptr, false},
    {MediaFrameState::JitterbufferDiscard, "JB Discard:", true},
    {MediaFrameState::Delay, nullptr, false},
    {MediaFrameState::Silence, "Silence:", true},
    {MediaFrameState::Purged, nullptr, false},
    {MediaFrameState::SeqReset, "Sequence reset:", true},
    {MediaFrameState::TimeStampReset, "Timestamp reset:", true},
    {MediaFrameState::SyncSilence, "Sync silence:", true},
    {MediaFrameState::Duplicating, "Duplicated", true},
};

}  // namespace

CMediaOptions::CMediaOptions(CMediaColorPrefs& prefs, Mode mode, QWidget* parent)
    : CSettingsPage("Media Frame States", help::MediaPreferences, parent), prefs_(prefs), mode_(mode) {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int line = 0;
    for (const auto& entry : kMediaStateRows) {
        if (!entry.label) {
            continue;
        }
        // Skipped states keep null pointers in rows_, which is why later loops test the button and
        // the check box before using them.
        Row& row = rows_[static_cast<std::size_t>(entry.state)];
        row.label = new QLabel(entry.label, this);
        row.button = new CColorButton(QString(entry.label).remove(u':'), this);
        // The visible text is removed because the label beside the button already names the state;
        // the accessible name keeps it for screen readers.
        row.button->setText(QString());
        row.button->setAccessibleName(entry.label);
        row.button->SetReadOnly(mode == Mode::Legend);
        grid->addWidget(row.label, line, 1);
        grid->addWidget(row.button, line, 2);
        if (entry.hasCheckBox && mode == Mode::Page) {
            row.check = new QCheckBox(this);
            row.check->setAccessibleName(entry.label);
            grid->addWidget(row.check, line, 0);
            connect(row.check, &QCheckBox::clicked, this, [this] {
                Enable();
                SetModified();
            });
        }
        connect(row.button, &CColorButton::ColorChosen, this, [this] { SetModified(); });
        // Counts shown states only, so a skipped one leaves no gap in the grid.
        ++line;
    }
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);
    layout->addStretch();
    if (mode == Mode::Page) {
        auto* buttons = new QHBoxLayout;
        auto* defaults = new QPushButton("Defaults", this);
        buttons->addStretch();
        buttons->addWidget(defaults);
        layout->addLayout(buttons);
        connect(defaults, &QPushButton::clicked, this, &CMediaOptions::Defaults);
    }
}

int CMediaOptions::VisibleStateCount() const {
    int count = 0;
    for (const Row& row : rows_) {
        count += row.button ? 1 : 0;
    }
    return count;
}

void CMediaOptions::Load() {
    for (const auto& entry : kMediaStateRows) {
        const Row& row = rows_[static_cast<std::size_t>(entry.state)];
        if (row.button) {
            row.button->SetColor(prefs_.Of(entry.state).color);
        }
        if (row.check) {
            row.check->setChecked(prefs_.Of(entry.state).check);
        }
    }
    // Must follow the loop, because Enable reads the check boxes that were just set.
    Enable();
}

// Greys the label and colour button of each state that is switched off. "No Problems" has no check
// box on the settings page either, so there too its stored flag decides.
void CMediaOptions::Enable() {
    for (const auto& entry : kMediaStateRows) {
        const Row& row = rows_[static_cast<std::size_t>(entry.state)];
        if (!row.button) {
            continue;
        }
        // The legend has no check boxes, but greys the states that the graphs do not mark.
        const bool shown = row.check ? row.check->isChecked() : prefs_.Of(entry.state).check;
        row.button->setEnabled(shown);
        row.label->setEnabled(shown);
    }
}

void CMediaOptions::Defaults() {
    // Resets the shared group itself; Load then brings the controls into line with it.
    prefs_.SetDefaults();
    Load();
    SetModified();
}

// Writes back the colours of the shown states, and the flag only where a check box exists. The
// flag of "No Problems" and the states without a line therefore keep their values.
void CMediaOptions::Commit() {
    if (mode_ == Mode::Legend) {
        return;
    }
    for (const auto& entry : kMediaStateRows) {
        const Row& row = rows_[static_cast<std::size_t>(entry.state)];
        if (row.button) {
            prefs_.Of(entry.state).color = row.button->GetColor();
        }
        if (row.check) {
            prefs_.Of(entry.state).check = row.check->isChecked();
        }
    }
    prefs_.Save();
}

// Opens the legend without blocking. The dialog deletes itself when closed, so the returned
// pointer must not be used after that.
QDialog* ShowMediaLegend(QWidget* owner) {
    auto* dialog = new QDialog(owner);
    dialog->setWindowTitle("Media Frame States Legend");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* page = new CMediaOptions(thePreferences().mediaColor, CMediaOptions::Mode::Legend, dialog);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(page);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // The Close button has the reject role, so its click arrives as rejected.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    layout->addWidget(buttons);
    page->EnsureLoaded();
    dialog->show();
    dialog->raise();
    return dialog;
}

namespace {

// One entry for each parameter: its texts, the field it edits, the inclusive limits and the line
// shown when it is refused. List rows, collected texts and checks are matched to this table by
// position, so a new entry needs no other change here. The limits appear again inside the message
// text, and both must be changed together.
constexpr EModelRow kEModelRows[] = {
    {"Send Loudness Rating", "SLR", "dB", &CEModelParams::sendLoudnessRating, 0, 18,
     "Send Loudness Rating\t\t\t\tValid Range: 0 ... 18 \n"},
    {"Receive Loudness Rating", "RLR", "dB", &CEModelParams::receiveLoudnessRating, -5, 14,
     "Receive Loudness Rating\t\t\t\tValid Range: -5 ... 14\n"},
    // Checked against the listener sidetone rating's range, under its name.
    {"Sidetone Masking Rating", "STMR", "dB", &CEModelParams::sidetoneMaskingRating, 13, 23,
     "Listener Sidetone Rating\t\t\t\tValid Range:  13 ... 23\n"},
    {"D-Value of Telephone, Send Side", "Ds", "-", &CEModelParams::dValueOfTelephoneSendSide, -3, 3,
     "D-Value of Telephone, Send Side\t\t\tValid Range:  -3 ... 3\n"},
    {"D-Value of Telephone Receive Side", "Dr", "-", &CEModelParams::dValueOfTelephoneReceiveSide, -3, 3,
     "D-Value of Telephone Receive Side\t\t\tValid Range:  -3 ... 3\n"},
    {"Talker Echo Loudness Rating", "TELR", "dB", &CEModelParams::talkerEchoLoudnessRating, 5, 65,
     "Talker Echo Loudness Rating\t\t\t\tValid Range:  5 ... 65\n"},
    {"Weighted Echo Path Loss", "WEPL", "dB", &CEModelParams::weightedEchoPathLoss, 5, 110,
     "Weighted Echo Path Loss\t\t\t\tValid Range:  5 ... 110\n"},
    {"Mean one-way Delay of the Echo Path", "T", "msec", &CEModelParams::meanOneWayDelayOfTheEchoPath, 0, 500,
     "Mean one-way Delay of the Echo Path\t\t\tValid Range:  0 ... 500\n"},
    {"Round-Trip Delay in a 4-wire Loop", "Tr", "msec", &CEModelParams::roundTripDelayInA4WireLoop, 0, 1000,
     "Round-Trip Delay in a 4-wire Loop\t\t\tValid Range:  0 ... 1000\n"},
    {"Absolute Delay in echo-free Connections", "Ta", "msec",
     &CEModelParams::absoluteDelayInEchoFreeConnections, 0, 500,
     "Absolute Delay in echo-free Connections\t\tValid Range:  0 ... 500\n"},
    {"Circuit Noise referred to 0 dBr-point", "Nc", "dBm0p", &CEModelParams::circuitNoiseReferredTo0dBrPoint,
     -80, -40, "Circuit Noise referred to 0 dBr-point\t\t\tValid Range:  -80 ... -40\n"},
    {"Room Noise at the Send Side", "Ps", "dB (A)", &CEModelParams::roomNoiseAtTheSendSide, 35, 85,
     "Room Noise at the Send Side\t\t\t\tValid Range:  35 ... 85\n"},
    {"Room Noise at the Receive Side", "Pr", "dB (A)", &CEModelParams::roomNoiseAtTheReceiveSide, 35, 85,
     "Room Noise at the Receive Side\t\t\tValid Range:  35 ... 85\n"},
    {"Advantage Factor", "A", "-", &CEModelParams::advantageFactor, 0, 20,
     "Advantage Factor\t\t\t\t\tValid Range:  0 ... 20\n"},
};

// The minus sign is absent because ranges such as -80 ... -40 need it.
constexpr char kInvalidCharacters[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!@#$%^&*(){}[]:;?><";

}  // namespace

// The table is static, so the span stays valid for the whole run.
std::span<const EModelRow> EModelRows() {
    return kEModelRows;
}

// Checks each text against the table entry at the same position and joins the messages of those
// that fail; an empty result means that all passed. For the send-side D-value, "-3" passes, while
// "4" and "3x" each add its line. Entries without a text are not checked.
std::string CheckEModelTexts(const std::vector<QString>& texts) {
    std::string lines;
    for (std::size_t at = 0; at < std::size(kEModelRows) && at < texts.size(); ++at) {
        const QString& text = texts[at];
        // Only characters below 128 are looked up. For those outside Latin-1, toLatin1 gives 0,
        // which strchr would find at the end of the string.
        const bool invalid = std::any_of(text.begin(), text.end(), [](QChar c) {
            return c.unicode() < 128 && std::strchr(kInvalidCharacters, c.toLatin1()) != nullptr;
        });
        // The range is checked on the number as typed, before it is narrowed to 16 bits.
        const std::int64_t value = ReadDecimal(text);
        if (invalid || value < kEModelRows[at].minimum || value > kEModelRows[at].maximum) {
            lines += kEModelRows[at].message;
        }
    }
    return lines;
}

CVoiceQualityOptions::CVoiceQualityOptions(CEModelPrefs& prefs, QWidget* parent)
    : CSettingsPage("Voice Quality", help::VoiceQualityPreferences, parent),
      prefs_(prefs),
      list_(new CEditableListCtrl(this)),
      japanese_(new QRadioButton("Japanese TTC", this)),
      vqmon_(new QRadioButton("VQmon (TS 101 329-5)", this)) {
    list_->setObjectName("EModelList");
    list_->SetColumns({"Parameter", "Abbr", "Unit", "Value"});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    auto* choice = new QHBoxLayout;
    choice->addWidget(new QLabel("R-factor to MOS algorithm:", this));
    // Both radio buttons have the same parent, so checking one unchecks the other without a button
    // group.
    choice->addWidget(japanese_);
    choice->addWidget(vqmon_);
    choice->addStretch();
    auto* defaults = new QPushButton("Defaults", this);
    choice->addWidget(defaults);
    layout->addLayout(choice);
    connect(defaults, &QPushButton::clicked, this, &CVoiceQualityOptions::Defaults);
    connect(japanese_, &QRadioButton::clicked, this, [this] { SetModified(); });
    connect(vqmon_, &QRadioButton::clicked, this, [this] { SetModified(); });
    connect(list_, &CEditableListCtrl::EditComplete, this, [this] { SetModified(); });
}

// Rebuilds the rows from the table, in its order, which Texts and Commit depend on. Only the value
// in column 3 can be edited.
void CVoiceQualityOptions::Load() {
    list_->DeleteAllRows();
    for (const EModelRow& entry : kEModelRows) {
        const int row = list_->AppendRow(entry.parameter);
        list_->SetItemText(row, 1, entry.abbreviation);
        list_->SetItemText(row, 2, entry.unit);
        // The member pointer in the table picks the field of the group, so one loop serves all
        // parameters.
        list_->SetItemText(row, 3, QString::number(prefs_.*entry.field));
        list_->SetCellEditable(row, 3, true);
    }
    (prefs_.rFactorType == RFactorType::G107 ? vqmon_ : japanese_)->setChecked(true);
    list_->FitColumnsToContents();
}

std::vector<QString> CVoiceQualityOptions::Texts() const {
    std::vector<QString> texts;
    for (int row = 0; row < list_->rowCount(); ++row) {
        texts.push_back(list_->GetItemText(row, 3));
    }
    return texts;
}

bool CVoiceQualityOptions::Validate() {
    // While WasShown is false, the page passes without a look at its texts.
    if (!WasShown()) {
        return true;
    }
    const std::string lines = CheckEModelTexts(Texts());
    if (!lines.empty()) {
        // Reports all refused rows in one warning, not just the first.
        ShowWarning(this, QString(kInvalidFieldsMessage) + ToQString(lines));
        return false;
    }
    return true;
}

void CVoiceQualityOptions::Commit() {
    const auto texts = Texts();
    for (std::size_t at = 0; at < std::size(kEModelRows) && at < texts.size(); ++at) {
        // The narrowing relies on Validate having passed: the table's limits run from -80 to 1000,
        // which fits in 16 bits.
        prefs_.*kEModelRows[at].field = static_cast<std::int16_t>(ReadDecimal(texts[at]));
    }
    prefs_.rFactorType = vqmon_->isChecked() ? RFactorType::G107 : RFactorType::JapaneseTtc;
    prefs_.Save();
}

void CVoiceQualityOptions::Defaults() {
    prefs_.SetDefaults();
    // Fills the rows anew from the reset group, so texts typed before are discarded.
    Load();
    SetModified();
}

}  // namespace tamsor
