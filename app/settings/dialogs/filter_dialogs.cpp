/*
 * Runs three modal dialogs, for capture filters with triggers, for the display filter and for
 * finding frames. Each works on its own copy of the filter data, which CFiltersAndTriggersBase
 * tabs edit, and the caller gets a result only when the dialog is accepted. Leaving by an
 * accepting button goes through ValidateAll first and ApplyAll second, so a refused entry keeps
 * the dialog open with the selections not yet applied. The enable radio buttons are different:
 * they write to the copy as soon as they are toggled. The two filter editors can also pass the
 * applied copy to a saver, and close only if it reports success.
 */
#include "app/settings/dialogs/filter_dialogs.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/settings/dialogs/filter_tabs.h"
#include "app/settings/dialogs/settings_page.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "app/widgets/help.h"
#include "app/widgets/help_topics.h"
#include "app/widgets/message_box.h"
#include "app/widgets/qt_conversions.h"
#include "engine/capture/frame_database.h"

namespace tamsor {

namespace {

constexpr std::int64_t kMaxPreTrigger = 50000;
// Indexed by the current tab's position, so the order must match the addTab calls in the
// constructor.
constexpr int kFilterTabHelp[] = {help::CaptureFilter, help::Triggers, help::AdvancedFilter};
constexpr int kDisplayFilterHelp = help::DisplayFilter;
constexpr int kFindHelp = help::FindFrame;

bool IsF1(QEvent* event) {
    return event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1;
}

// The pattern also lets through an empty text and a lone "-", so whoever reads the field must cope
// with a text that has no digit, as ValidateAndApply does.
QLineEdit* SignedNumberEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("-?[0-9]*"), edit));
    edit->setMaximumWidth(110);
    return edit;
}

// An unlimited value is shown as -1, which StoreTriggerLimits turns back into unlimited.
std::int64_t LimitText(std::uint32_t value) {
    return value == TriggerLimits::kUnlimited ? -1 : static_cast<std::int64_t>(value);
}

}  // namespace

std::string JoinBpfLines(const QString& text) {
    QString line = text;
    // The pair is replaced first so that a Windows line end becomes one space and not two:
    // "udp\r\nport 53" gives "udp port 53".
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    return line.toStdString();
}

BpfChecker DefaultBpfChecker() {
    return [](const std::string& text, std::string* reason) {
        return CFrameDatabase::Instance().CheckBpfFilter(text, reason);
    };
}

// Brings the typed numbers into range instead of refusing them. A pre-trigger of -5 becomes 0 and
// 60000 becomes 50000; a count of 3000000000 is cut to 2147483647. Zero differs between the two
// counts: stopping after 0 packets means unlimited, while a maximum of 0 is stored as 0 and only a
// negative one means unlimited.
TriggerLimits StoreTriggerLimits(const TriggerLimitInput& input) {
    TriggerLimits limits;
    limits.preCaptureSize =
        static_cast<std::uint32_t>(std::clamp<std::int64_t>(input.preTrigger, 0, kMaxPreTrigger));
    limits.stopCaptureAfter =
        input.never || input.stopAfter <= 0
            ? TriggerLimits::kUnlimited
            : static_cast<std::uint32_t>(std::min<std::int64_t>(input.stopAfter, 0x7FFFFFFF));
    limits.maxTimesToTrigger =
        input.noLimit || input.maximum < 0
            ? TriggerLimits::kUnlimited
            : static_cast<std::uint32_t>(std::min<std::int64_t>(input.maximum, 0x7FFFFFFF));
    return limits;
}

// An empty checker is replaced by the default one, because CheckBpf calls checker_ without testing
// it. The tabs edit set_ through pointers, so it has to be filled before they are built.
CFiltersAndTriggersDlg::CFiltersAndTriggersDlg(CaptureFilterEdit set, int initialTab,
                                               CaptureFilterSaver saver, BpfChecker checker,
                                               bool showCorvomux, QWidget* parent)
    : QDialog(parent),
      set_(std::move(set)),
      saver_(std::move(saver)),
      checker_(checker ? std::move(checker) : DefaultBpfChecker()),
      showCorvomux_(showCorvomux),
      tabs_(new QTabWidget(this)) {
    setObjectName("FiltersAndTriggersDlg");
    setWindowTitle(QStringLiteral("Capture and Trigger Filter: %1").arg(set_.name));
    tabs_->addTab(BuildFilterTab(), "Capture Filter");
    tabs_->addTab(BuildTriggerTab(), "Triggers");
    tabs_->addTab(BuildAdvancedTab(), "Advanced");
    tabs_->setCurrentIndex(std::clamp(initialTab, 0, 2));

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QDialogButtonBox::Ok);
    auto* save = buttons->addButton("Save && Close", QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    auto* clear = buttons->addButton("Clear", QDialogButtonBox::ResetRole);
    buttons->addButton(QDialogButtonBox::Help);
    // This cuts all connections from the button box to the dialog, so it has to come before the
    // connects below; after them it would disable Cancel and Help.
    disconnect(buttons, nullptr, this, nullptr);
    // OK and Save && Close share the accept role, so the box's accepted signal could not tell them
    // apart; each button's own click is connected instead.
    connect(ok, &QPushButton::clicked, this, &CFiltersAndTriggersDlg::accept);
    connect(save, &QPushButton::clicked, this, &CFiltersAndTriggersDlg::SaveAndClose);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(clear, &QPushButton::clicked, this, &CFiltersAndTriggersDlg::Clear);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [this] { ShowWindowHelp(*this, kFilterTabHelp[tabs_->currentIndex()]); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    layout->addWidget(buttons);
    // Sets the first marks. It reads the widgets of both filter tabs, so it can run only after the
    // tabs have been built.
    UpdateMarks();
    resize(860, 620);
}

QWidget* CFiltersAndTriggersDlg::BuildFilterTab() {
    auto* tab = new QWidget(this);
    enableFilter_ = new QRadioButton("Enable Capture Filter", tab);
    auto* disable = new QRadioButton("Disable Capture Filter", tab);
    filterTabs_ = new CFiltersAndTriggersBase(&set_.filter, nullptr,
                                              "Capture Filtering is currently disabled.\n\nTo Edit the "
                                              "Capture Filters you must select the \"Enable "
                                              "Capture Filter\" button above.",
                                              showCorvomux_, tab);
    auto* layout = new QVBoxLayout(tab);
    auto* radios = new QHBoxLayout;
    radios->addWidget(enableFilter_);
    radios->addWidget(disable);
    radios->addStretch();
    auto* clear = new QPushButton("Clear", tab);
    clear->setObjectName("ClearCaptureFilter");
    radios->addWidget(clear);
    connect(clear, &QPushButton::clicked, filterTabs_, &CFiltersAndTriggersBase::ClearAll);
    layout->addLayout(radios);
    layout->addWidget(filterTabs_, 1);
    (set_.filter.IsEnabled() ? enableFilter_ : disable)->setChecked(true);
    // The starting state is applied by hand because the radio button was set before its toggled
    // signal is connected. Only the enable button needs a connection, as the two buttons exclude
    // each other.
    filterTabs_->ShowDisabled(!set_.filter.IsEnabled());
    connect(enableFilter_, &QRadioButton::toggled, this, [this](bool on) {
        set_.filter.SetEnabled(on);
        filterTabs_->ShowDisabled(!on);
    });
    connect(filterTabs_, &CFiltersAndTriggersBase::SelectionChanged, this,
            &CFiltersAndTriggersDlg::UpdateMarks);
    return tab;
}

// Builds the trigger tab in a fixed order: the widgets, then the stored limits, then the enabled
// states derived from them, and last the connections, so that loading the stored values does not
// run the slots.
QWidget* CFiltersAndTriggersDlg::BuildTriggerTab() {
    auto* tab = new QWidget(this);
    enableTrigger_ = new QRadioButton("Enable Triggers", tab);
    disableTrigger_ = new QRadioButton("Disable Triggers", tab);
    triggerTabs_ = new CFiltersAndTriggersBase(nullptr, &set_.trigger,
                                               "Triggers are currently disabled.\n\nTo Edit the Triggers you "
                                               "must select the \"Enable Triggers\" button "
                                               "above.",
                                               showCorvomux_, tab);
    preTrigger_ = SignedNumberEdit(tab);
    preTrigger_->setObjectName("PreTrigger");
    stopAfter_ = SignedNumberEdit(tab);
    stopAfter_->setObjectName("StopAfter");
    maximum_ = SignedNumberEdit(tab);
    maximum_->setObjectName("MaximumCount");

    // Radio buttons exclude each other among those with the same parent. The group boxes therefore
    // keep three independent pairs apart: triggers on or off, the stop count and the trigger
    // limit.
    auto* stopGroup = new QGroupBox("Stop Capture After:", tab);
    numPackets_ = new QRadioButton("Num Packets:", stopGroup);
    never_ = new QRadioButton("Never", stopGroup);
    auto* stopLayout = new QGridLayout(stopGroup);
    stopLayout->addWidget(numPackets_, 0, 0);
    stopLayout->addWidget(stopAfter_, 0, 1);
    stopLayout->addWidget(never_, 1, 0);
    auto* limitGroup = new QGroupBox("Limit the Number of Occurances.", tab);
    numTimes_ = new QRadioButton("Num Times:", limitGroup);
    noLimit_ = new QRadioButton("No Limit", limitGroup);
    auto* limitLayout = new QGridLayout(limitGroup);
    limitLayout->addWidget(numTimes_, 0, 0);
    limitLayout->addWidget(maximum_, 0, 1);
    limitLayout->addWidget(noLimit_, 1, 0);

    auto* layout = new QVBoxLayout(tab);
    auto* top = new QHBoxLayout;
    auto* radios = new QVBoxLayout;
    radios->addWidget(enableTrigger_);
    radios->addWidget(disableTrigger_);
    top->addLayout(radios);
    auto* pre = new QVBoxLayout;
    auto* preLabel = new QLabel("Pre-trigger buffer (frames):", tab);
    preLabel->setBuddy(preTrigger_);
    pre->addWidget(preLabel);
    pre->addWidget(preTrigger_);
    top->addLayout(pre);
    top->addWidget(stopGroup);
    top->addWidget(limitGroup);
    top->addStretch();
    auto* clear = new QPushButton("Clear", tab);
    clear->setObjectName("ClearTriggers");
    top->addWidget(clear, 0, Qt::AlignTop);
    connect(clear, &QPushButton::clicked, triggerTabs_, &CFiltersAndTriggersBase::ClearAll);
    layout->addLayout(top);
    layout->addWidget(triggerTabs_, 1);

    const TriggerLimits& limits = set_.trigger.limits;
    const bool never = limits.stopCaptureAfter == TriggerLimits::kUnlimited;
    const bool noLimit = limits.maxTimesToTrigger == TriggerLimits::kUnlimited;
    (never ? never_ : numPackets_)->setChecked(true);
    (noLimit ? noLimit_ : numTimes_)->setChecked(true);
    // With an unlimited value the field holds -1 while Never is checked. If the user switches to
    // Num Packets and leaves the -1, StoreTriggerLimits still stores unlimited.
    stopAfter_->setText(QString::number(LimitText(limits.stopCaptureAfter)));
    maximum_->setText(QString::number(LimitText(limits.maxTimesToTrigger)));
    preTrigger_->setText(QString::number(limits.preCaptureSize));
    (set_.trigger.IsEnabled() ? enableTrigger_ : disableTrigger_)->setChecked(true);
    EnableTrigger(set_.trigger.IsEnabled());

    connect(enableTrigger_, &QRadioButton::toggled, this, &CFiltersAndTriggersDlg::EnableTrigger);
    for (auto* radio : {numPackets_, never_, numTimes_, noLimit_}) {
        // Changing a choice leaves the trigger's own state alone; EnableTrigger is called again
        // with the current state only to update which number fields can be edited.
        connect(radio, &QRadioButton::toggled, this, [this] { EnableTrigger(enableTrigger_->isChecked()); });
    }
    connect(triggerTabs_, &CFiltersAndTriggersBase::SelectionChanged, this,
            &CFiltersAndTriggersDlg::UpdateMarks);
    return tab;
}

// The text is loaded before textChanged is connected, so the tab's mark first appears with the
// UpdateMarks call at the end of the constructor.
QWidget* CFiltersAndTriggersDlg::BuildAdvancedTab() {
    auto* tab = new QWidget(this);
    bpf_ = new QPlainTextEdit(tab);
    bpf_->setObjectName("BpfText");
    bpf_->setPlainText(ToQString(set_.filter.GetBpfText()));
    auto* check = new QPushButton("Check Syntax", tab);
    auto* clear = new QPushButton("Clear", tab);
    auto* layout = new QVBoxLayout(tab);
    auto* label = new QLabel("Enter BPF/Libpcap compatible filter code here:", tab);
    label->setBuddy(bpf_);
    layout->addWidget(label);
    layout->addWidget(bpf_, 1);
    auto* help = new QLabel(
        "Examples:\n"
        "  host 10.0.0.1                     frames to or from one address\n"
        "  udp port 5060 or tcp port 1720    SIP and H.225 signalling\n"
        "  not arp and not icmp              everything but ARP and ICMP\n"
        "Primitives combine with \"and\", \"or\", \"not\" and parentheses.",
        tab);
    // Plain text and a fixed-width font keep the spaces and line breaks, and with them the two
    // columns of the examples.
    help->setTextFormat(Qt::PlainText);
    help->setFont(QFont("DejaVu Sans Mono", 9));
    layout->addWidget(help);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(check);
    buttons->addWidget(clear);
    buttons->addStretch();
    layout->addLayout(buttons);
    // Reports on the text as it stands in the edit and stores nothing; a missing error means that
    // the checker accepted it.
    connect(check, &QPushButton::clicked, this, [this] {
        const std::optional<QString> error = CheckBpf();
        Ask(this, {error.value_or("Filter is OK"), MessageIcon::None});
    });
    connect(clear, &QPushButton::clicked, bpf_, &QPlainTextEdit::clear);
    connect(bpf_, &QPlainTextEdit::textChanged, this, &CFiltersAndTriggersDlg::UpdateMarks);
    return tab;
}

// Returns nothing when the filter is accepted, otherwise the message to show. It checks the live
// text with its lines joined, the same form that ValidateAndApply stores, so what was checked is
// what is kept. An empty text goes to the checker like any other.
std::optional<QString> CFiltersAndTriggersDlg::CheckBpf() const {
    std::string reason;
    if (checker_(JoinBpfLines(bpf_->toPlainText()), &reason)) {
        return std::nullopt;
    }
    // libpcap's own words say what is wrong; they are plain text from the user's own filter.
    return reason.empty() ? QString("Error in Filter") : "Error in Filter\n" + QString::fromStdString(reason);
}

// Writes the state into set_ at once and sets every dependent widget from it. The two number
// fields need more than enabled triggers: each stays off while its Never or No Limit button is
// checked. ValidateAndApply relies on this when it decides whether to warn about a field.
void CFiltersAndTriggersDlg::EnableTrigger(bool enabled) {
    set_.trigger.SetEnabled(enabled);
    triggerTabs_->ShowDisabled(!enabled);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{numPackets_, never_, numTimes_, noLimit_, preTrigger_}) {
        widget->setEnabled(enabled);
    }
    stopAfter_->setEnabled(enabled && !never_->isChecked());
    maximum_->setEnabled(enabled && !noLimit_->isChecked());
}

void CFiltersAndTriggersDlg::UpdateMarks() {
    tabs_->setTabIcon(CaptureFilterTab, filterTabs_->HasSelection() ? SelectionMark() : QIcon());
    tabs_->setTabIcon(TriggersTab, triggerTabs_->HasSelection() ? SelectionMark() : QIcon());
    // The filter and trigger tabs connect to this method before the advanced tab creates bpf_,
    // hence the test.
    if (bpf_) {
        // Only a completely empty text goes unmarked; a single space already counts as content.
        tabs_->setTabIcon(AdvancedTab, bpf_->toPlainText().isEmpty() ? QIcon() : SelectionMark());
    }
}

// Makes all checks before it applies anything, so a failure leaves the selections, limits and
// filter text in set_ as they were. The tab with the problem is brought to the front. Both accept
// and SaveAndClose depend on this having succeeded.
bool CFiltersAndTriggersDlg::ValidateAndApply() {
    if (!filterTabs_->ValidateAll()) {
        tabs_->setCurrentIndex(CaptureFilterTab);
        return false;
    }
    if (!triggerTabs_->ValidateAll()) {
        tabs_->setCurrentIndex(TriggersTab);
        return false;
    }
    const std::string bpf = JoinBpfLines(bpf_->toPlainText());
    if (const std::optional<QString> error = CheckBpf()) {
        tabs_->setCurrentIndex(AdvancedTab);
        Ask(this, {*error, MessageIcon::None});
        bpf_->setFocus();
        return false;
    }
    filterTabs_->ApplyAll();
    // A text that holds no number keeps the number the trigger had.
    const TriggerLimits& before = set_.trigger.limits;
    // An emptied field does not stop the dialog: with 500 stored, the user is warned and 500
    // stays. A disabled field keeps its number without a warning, since the user could not have
    // corrected it.
    auto number = [this](const QLineEdit* edit, std::int64_t previous) {
        if (edit->text().contains(QRegularExpression("[0-9]"))) {
            return ReadDecimal(edit->text());
        }
        if (edit->isEnabled()) {
            ShowWarning(this, "Please enter an integer.");
        }
        return previous;
    };
    // The initializers in braces run from left to right, so warnings appear in the order
    // pre-trigger, stop count, maximum.
    TriggerLimitInput input{number(preTrigger_, before.preCaptureSize),
                            number(stopAfter_, LimitText(before.stopCaptureAfter)), never_->isChecked(),
                            number(maximum_, LimitText(before.maxTimesToTrigger)), noLimit_->isChecked()};
    // `before` refers to these same limits, so all three numbers must have been read before this
    // assignment replaces them.
    set_.trigger.limits = StoreTriggerLimits(input);
    triggerTabs_->ApplyAll();
    set_.filter.SetBpfText(bpf);
    return true;
}

void CFiltersAndTriggersDlg::accept() {
    if (ValidateAndApply()) {
        QDialog::accept();
    }
}

void CFiltersAndTriggersDlg::SaveAndClose() {
    if (!ValidateAndApply()) {
        return;
    }
    // Looks at the groups in the applied set, not at the widgets, so it is right only after
    // ValidateAndApply. A set without groups counts as empty too.
    auto empty = [](const auto& set) {
        for (const auto& [protocol, group] : set.GetGroups()) {
            if (!group.IsEmpty()) {
                return false;
            }
        }
        return true;
    };
    // Only an enabled filter is questioned. The filter text of the advanced tab does not count as
    // a selected item, and answering No closes the dialog as cancelled.
    if (set_.filter.IsEnabled() && empty(set_.filter) &&
        !AskYesNo(this,
                  "You are saving a Capture filter, without any selected items.\nNothing will ever be "
                  "captured. Are you sure you want to do this?")) {
        reject();
        return;
    }
    if (set_.trigger.IsEnabled() && empty(set_.trigger) &&
        !AskYesNo(this,
                  "You are saving a Trigger, without any selected items.\nNothing will ever be captured. Are "
                  "you sure you want to do this?")) {
        reject();
        return;
    }
    // If saving fails or there is no saver, the dialog stays open with the edits already in set_.
    // The base class accept is called directly because the dialog's own would validate and apply a
    // second time.
    if (saver_ && saver_(this, set_)) {
        QDialog::accept();
    }
}

// Clears all three tabs, unlike the Clear button inside each tab. The enable buttons and the
// trigger's number fields keep their state.
void CFiltersAndTriggersDlg::Clear() {
    filterTabs_->ClearAll();
    triggerTabs_->ClearAll();
    bpf_->clear();
}

// Key presses that a child widget leaves unhandled travel up to the dialog, so F1 works from
// fields inside the tabs as well. Returning true ends the handling here.
bool CFiltersAndTriggersDlg::event(QEvent* event) {
    if (IsF1(event)) {
        ShowWindowHelp(*this, kFilterTabHelp[tabs_->currentIndex()]);
        return true;
    }
    return QDialog::event(event);
}

// Runs the dialog on a copy, so `set` stays unchanged and the caller must take over the returned
// value. Cancelling gives no value.
std::optional<CaptureFilterEdit> EditCaptureFilters(QWidget* parent, const CaptureFilterEdit& set,
                                                    int initialTab, const CaptureFilterSaver& saver) {
    CFiltersAndTriggersDlg dialog(set, initialTab, saver, DefaultBpfChecker(),
                                  thePreferences().hiddenOptions.showCorvomux, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Result();
}

// Has the same shape as the capture dialog but with a single set of filter tabs, which get no
// trigger to edit.
CDisplayFilterDlg::CDisplayFilterDlg(DisplayFilterEdit set, DisplayFilterSaver saver, bool showCorvomux,
                                     QWidget* parent)
    : QDialog(parent), set_(std::move(set)), saver_(std::move(saver)) {
    setObjectName("DisplayFilterDlg");
    setWindowTitle(QStringLiteral("Display Filter: %1").arg(set_.name));
    enable_ = new QRadioButton("Enable Display Filter", this);
    disable_ = new QRadioButton("Disable Display Filter", this);
    tabs_ = new CFiltersAndTriggersBase(&set_.filter, nullptr,
                                        "Display Filtering is currently disabled.\n\nTo Edit the Display "
                                        "Filters you must select the \"Enable "
                                        "Display Filter\" button above.",
                                        showCorvomux, this);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    auto* save = buttons->addButton("Save && Close", QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    auto* clear = buttons->addButton("Clear", QDialogButtonBox::ResetRole);
    buttons->addButton(QDialogButtonBox::Help);
    // Makes Enter choose OK and not Save && Close.
    ok->setDefault(true);
    // Has to stay ahead of the connects below, or it would remove those for Cancel and Help.
    disconnect(buttons, nullptr, this, nullptr);
    connect(ok, &QPushButton::clicked, this, &CDisplayFilterDlg::accept);
    connect(save, &QPushButton::clicked, this, &CDisplayFilterDlg::SaveAndClose);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(clear, &QPushButton::clicked, tabs_, &CFiltersAndTriggersBase::ClearAll);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [this] { ShowWindowHelp(*this, kDisplayFilterHelp); });
    auto* layout = new QVBoxLayout(this);
    auto* radios = new QHBoxLayout;
    radios->addWidget(enable_);
    radios->addWidget(disable_);
    radios->addStretch();
    layout->addLayout(radios);
    layout->addWidget(tabs_, 1);
    layout->addWidget(buttons);
    (set_.filter.IsEnabled() ? enable_ : disable_)->setChecked(true);
    // Called by hand for the starting state, since the toggled signal is connected only
    // afterwards.
    tabs_->ShowDisabled(!set_.filter.IsEnabled());
    connect(enable_, &QRadioButton::toggled, this, [this](bool on) {
        set_.filter.SetEnabled(on);
        tabs_->ShowDisabled(!on);
    });
    resize(820, 560);
}

void CDisplayFilterDlg::accept() {
    if (tabs_->ValidateAll()) {
        tabs_->ApplyAll();
        QDialog::accept();
    }
}

// Applies the tabs before asking or saving, because the saver is given set_ and not the widgets.
// An enabled filter without a selection needs the user's consent, and No closes the dialog as
// cancelled. A failed save leaves the dialog open.
void CDisplayFilterDlg::SaveAndClose() {
    if (!tabs_->ValidateAll()) {
        return;
    }
    tabs_->ApplyAll();
    if (set_.filter.IsEnabled() && !tabs_->HasSelection() &&
        !AskYesNo(this,
                  "You are saving a Display filter, without any selected items.\nNothing will ever be "
                  "displayed. Are you sure you want to do this?")) {
        reject();
        return;
    }
    if (saver_ && saver_(this, set_)) {
        QDialog::accept();
    }
}

bool CDisplayFilterDlg::event(QEvent* event) {
    if (IsF1(event)) {
        ShowWindowHelp(*this, kDisplayFilterHelp);
        return true;
    }
    return QDialog::event(event);
}

// The caller's set is left alone; the edited one comes back only if the dialog was accepted, by OK
// or by a successful save.
std::optional<DisplayFilterEdit> EditDisplayFilter(QWidget* parent, const DisplayFilterEdit& set,
                                                   const DisplayFilterSaver& saver) {
    CDisplayFilterDlg dialog(set, saver, thePreferences().hiddenOptions.showCorvomux, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Result();
}

CFindFrameDlg::CFindFrameDlg(const CFrameFilter& filter, bool searchUp, bool showCorvomux, QWidget* parent)
    : QDialog(parent), filter_(filter), searchUp_(searchUp) {
    setObjectName("FindFrameDlg");
    setWindowTitle("Find What?");
    // The filter handed in may be switched off, and this dialog has no buttons to enable it, so it
    // is turned on here. That is also why the tabs get no text for a disabled state.
    filter_.SetEnabled(true);
    tabs_ = new CFiltersAndTriggersBase(&filter_, nullptr, {}, showCorvomux, this);
    auto* direction = new QGroupBox("Direction", this);
    auto* up = new QRadioButton("&Up", direction);
    auto* down = new QRadioButton("&Down", direction);
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(up);
    directionLayout->addWidget(down);
    (searchUp_ ? up : down)->setChecked(true);
    // One connection is enough: choosing Down unchecks Up, which reports false. The starting
    // direction is already in searchUp_.
    connect(up, &QRadioButton::toggled, this, [this](bool on) { searchUp_ = on; });

    auto* buttons = new QDialogButtonBox(this);
    auto* findNext = buttons->addButton("Find Next", QDialogButtonBox::AcceptRole);
    auto* markAll = buttons->addButton("Mark All", QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    auto* clear = buttons->addButton("Clear", QDialogButtonBox::ResetRole);
    buttons->addButton(QDialogButtonBox::Help);
    findNext->setDefault(true);
    disconnect(buttons, nullptr, this, nullptr);
    connect(findNext, &QPushButton::clicked, this, &CFindFrameDlg::FindNext);
    connect(markAll, &QPushButton::clicked, this, &CFindFrameDlg::MarkAll);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(clear, &QPushButton::clicked, tabs_, &CFiltersAndTriggersBase::ClearAll);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { ShowWindowHelp(*this, kFindHelp); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(direction);
    bottom->addStretch();
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    resize(820, 540);
}

// The common end of both search buttons. It returns false, with the dialog still open, when a tab
// refuses its entries; on success the filter holds the selections before the dialog closes.
bool CFindFrameDlg::Finish() {
    if (!tabs_->ValidateAll()) {
        return false;
    }
    tabs_->ApplyAll();
    QDialog::accept();
    return true;
}

void CFindFrameDlg::FindNext() {
    // Set before Finish because the caller takes the result once the dialog has closed.
    markAll_ = false;
    Finish();
}

void CFindFrameDlg::MarkAll() {
    markAll_ = true;
    if (!Finish()) {
        // A refused attempt leaves the dialog open, so the flag goes back to false and stays true
        // only for an accepted Mark All.
        markAll_ = false;
    }
}

bool CFindFrameDlg::event(QEvent* event) {
    if (IsF1(event)) {
        ShowWindowHelp(*this, kFindHelp);
        return true;
    }
    return QDialog::event(event);
}

// Only collects what to look for and performs no search. `last` supplies the starting selections
// and is not changed; cancelling gives no request.
std::optional<FindFrameRequest> FindFrames(QWidget* parent, const CFrameFilter& last, bool searchUp) {
    CFindFrameDlg dialog(last, searchUp, thePreferences().hiddenOptions.showCorvomux, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Result();
}

}  // namespace tamsor
