#include "app/settings/dialogs/call_merge_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>
#include <map>

#include "app/settings/dialogs/editable_list_ctrl.h"
#include "app/settings/dialogs/filter_item_page.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "app/widgets/help.h"
#include "app/widgets/help_topics.h"
#include "app/widgets/message_box.h"
#include "app/widgets/page_tool_bar.h"
#include "app/widgets/qt_conversions.h"
#include "engine/extension/protocol_attribute.h"
#include "engine/layers/filter/event_field_table.h"
#include "engine/layers/protocol_extension_manager.h"

namespace tamsor {

namespace {

constexpr char kSelectedTail[] = "\n\nThe item with the error will be selected when this message is closed.";
constexpr char kResultPlaceholder[] = "<regular expression test result shown here>";
constexpr int kRulesHelp = help::CallMergeRules;
constexpr int kBuiltInMergeProtocols = 12;

bool IsExtensionProtocol(int protocol) {
    return protocol >= kFirstExtensionProtocol;
}

QString SideError(const MergeRuleSide& side, RegExError error) {
    const QString pattern = ToQString(side.regEx);
    if (error == RegExError::BadExpression) {
        return QStringLiteral("\"%1\" is not a proper regular expression.").arg(pattern) + kSelectedTail;
    }
    if (error == RegExError::BadGroup) {
        return side.regExField.empty()
                   ? QStringLiteral("\"%1\" does not have a variable selected.").arg(pattern) + kSelectedTail
                   : QStringLiteral("\"%1\" does not have %2 variables.")
                             .arg(pattern, ToQString(side.regExField)) +
                         kSelectedTail;
    }
    return {};
}

void SelectData(QComboBox* combo, int data) {
    const int index = combo->findData(data);
    if (index >= 0) {
        combo->setCurrentIndex(index);
    }
}

}  // namespace

MergeTestResult TestMergeExpression(const QString& pattern, const QString& variable, const QString& sample) {
    const QString group = variable.isEmpty() ? QStringLiteral("0") : variable;
    CRegExHelper expression;
    switch (expression.SetExpression(pattern.toStdString(), "$" + group.toStdString())) {
    case RegExError::BadExpression:
        return {true, QStringLiteral("\"%1\" is not a proper regular expression.").arg(pattern)};
    case RegExError::BadGroup:
        return {true, QStringLiteral("\"%1\" does not have %2 variables.").arg(pattern, group)};
    case RegExError::None:
        break;
    }
    const std::string merged = expression.Merge(sample.toStdString());
    return {false, merged.empty() ? QStringLiteral("No Match Found")
                                  : QStringLiteral("Matches as \"%1\"").arg(ToQString(merged))};
}

std::optional<QString> DescribeRuleError(const CCallMergeRule& rule) {
    const MergeRuleCheck check = CCallMergeMap::ValidateRule(rule);
    if (check.valid) {
        return std::nullopt;
    }
    QString message = SideError(rule.source, check.sourceError);
    if (message.isEmpty()) {
        message = SideError(rule.destination, check.destinationError);
    }
    return message.isEmpty() ? QStringLiteral("There was a validation error.") + kSelectedTail : message;
}

std::vector<std::pair<QString, int>> MergeProtocolChoices(bool showCorvomux) {
    std::vector<std::pair<QString, int>> choices;
    for (int protocol = 0; protocol < kBuiltInMergeProtocols + (showCorvomux ? 1 : 0); ++protocol) {
        choices.emplace_back(GetFilterTabName(static_cast<FilterProtocolId>(protocol)), protocol);
    }
    const auto& extensions = CProtocolExtensionManager::Instance();
    for (int index = 0; index < extensions.GetProtocolCount(); ++index) {
        choices.emplace_back(ToQString(extensions.GetProtocol(index)->name), kFirstExtensionProtocol + index);
    }
    return choices;
}

std::vector<std::pair<QString, int>> MergeFieldChoices(int protocol) {
    std::vector<std::pair<QString, int>> choices;
    if (!IsExtensionProtocol(protocol)) {
        for (const EventField& field : EventFieldTable()) {
            if (static_cast<int>(field.protocol) == protocol && field.HasValue()) {
                choices.emplace_back(ToQString(field.name), static_cast<int>(field.id));
            }
        }
        return choices;
    }
    const auto& extensions = CProtocolExtensionManager::Instance();
    const int index = protocol - kFirstExtensionProtocol;
    const ExtensionProtocolEntry* entry = extensions.GetProtocol(index);
    if (!entry) {
        return choices;
    }
    const int first = extensions.GetAttributeCountBefore(index);
    for (std::size_t at = 0; at < entry->attributes.size(); ++at) {
        if (CAttributeKindVisitor::GetKind(*entry->attributes[at]) == AttributeKind::Field) {
            choices.emplace_back(ToQString(entry->attributes[at]->GetName()), first + static_cast<int>(at));
        }
    }
    return choices;
}

CCallMergeMapPage::Side CCallMergeMapPage::BuildSide(const QString& title, bool showCorvomux) {
    Side side{new QGroupBox(title, this),
              new QComboBox(this),
              new QComboBox(this),
              new QLineEdit(this),
              new QLineEdit(this),
              new QLineEdit(this),
              new QPushButton("Test String", this),
              new QLabel(kResultPlaceholder, this)};
    side.result->setTextFormat(Qt::PlainText);
    side.variable->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), side.variable));
    side.variable->setMaximumWidth(40);
    side.sample->setPlaceholderText("Sample text");
    for (const auto& [name, id] : MergeProtocolChoices(showCorvomux)) {
        side.protocol->addItem(name, id);
    }
    auto* grid = new QGridLayout(side.group);
    grid->addWidget(new QLabel("Protocol:", side.group), 0, 0);
    grid->addWidget(side.protocol, 0, 1, 1, 3);
    grid->addWidget(new QLabel("Field:", side.group), 1, 0);
    grid->addWidget(side.field, 1, 1, 1, 3);
    side.regExLabel = new QLabel("RegEx / Var:", side.group);
    side.regExLabel->setBuddy(side.regEx);
    side.slash = new QLabel("/", side.group);
    grid->addWidget(side.regExLabel, 2, 0);
    grid->addWidget(side.regEx, 2, 1);
    grid->addWidget(side.slash, 2, 2);
    grid->addWidget(side.variable, 2, 3);
    grid->addWidget(side.sample, 3, 0, 1, 2);
    grid->addWidget(side.test, 3, 2, 1, 2);
    grid->addWidget(side.result, 4, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    return side;
}

CCallMergeMapPage::CCallMergeMapPage(CCallMergeMap& map, bool showCorvomux, QWidget* parent)
    : QWidget(parent),
      map_(map),
      list_(new CEditableListCtrl(this)),
      matchType_(new QComboBox(this)),
      useLut_(new QCheckBox("Use lookup table when matching with this rule", this)) {
    setObjectName("CallMergeRulesPage");
    list_->setObjectName("MergeRules");
    auto* toolBar = BuildMapToolBar(this, MapPageKind::CallMerge, commands_);
    source_ = BuildSide("Call Leg", showCorvomux);
    destination_ = BuildSide("Associated Call Leg", showCorvomux);
    for (std::size_t type = 0; type < kMergeMatchTypeNames.size(); ++type) {
        matchType_->addItem(ToQString(kMergeMatchTypeNames[type]), static_cast<int>(type));
    }
    list_->SetCheckBoxes(true);
    list_->SetColumns({"Use", "Comparison"});
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolBar);
    layout->addWidget(list_, 1);
    auto* match = new QHBoxLayout;
    auto* matchLabel = new QLabel("Match Type:", this);
    matchLabel->setBuddy(matchType_);
    match->addWidget(matchLabel);
    match->addWidget(matchType_);
    match->addWidget(useLut_);
    match->addStretch();
    layout->addLayout(match);
    auto* sides = new QHBoxLayout;
    sides->addWidget(source_.group);
    sides->addWidget(destination_.group);
    layout->addLayout(sides);

    for (Side* side : {&source_, &destination_}) {
        FillFields(*side);
        connect(side->protocol, &QComboBox::currentIndexChanged, this, [this, side] {
            if (!loading_) {
                FillFields(*side);
                UpdateRule();
            }
        });
        connect(side->field, &QComboBox::currentIndexChanged, this, [this] { UpdateRule(); });
        for (QLineEdit* edit : {side->regEx, side->variable}) {
            connect(edit, &QLineEdit::textEdited, this, [this] { UpdateRule(); });
        }
        connect(side->test, &QPushButton::clicked, this, [this, side] { Test(*side); });
    }
    connect(matchType_, &QComboBox::currentIndexChanged, this, [this] {
        EnableByMatchType();
        UpdateRule();
    });
    connect(useLut_, &QCheckBox::clicked, this, [this] { UpdateRule(); });
    connect(list_, &QTableWidget::currentCellChanged, this, [this](int row) { ShowRule(row); });
    connect(list_, &CEditableListCtrl::CheckChanged, this, [this](int row) { TakeCheck(row); });
    connect(list_, &QTableWidget::itemSelectionChanged, this, &CCallMergeMapPage::UpdateCommands);
    connect(commands_.importFile, &QAction::triggered, this, [this] {
        if (const auto path = AskForMapFile(this, "Import Call Merge Map", false)) {
            map_.ReadRules(ToPath(*path));
            Fill();
            SetChanged();
        }
    });
    connect(commands_.exportFile, &QAction::triggered, this, [this] {
        if (const auto path = AskForMapFile(this, "Export Call Merge Map", true)) {
            map_.WriteRules(ToPath(*path));
        }
    });
    connect(commands_.add, &QAction::triggered, this, &CCallMergeMapPage::Add);
    connect(commands_.remove, &QAction::triggered, this, &CCallMergeMapPage::Remove);
    connect(commands_.clearAll, &QAction::triggered, this, &CCallMergeMapPage::ClearAll);
    matchType_->setCurrentIndex(0);
    EnableByMatchType();
    UpdateCommands();
}

void CCallMergeMapPage::FillFields(Side& side) {
    const QSignalBlocker blocker(side.field);
    side.field->clear();
    for (const auto& [name, id] : MergeFieldChoices(side.protocol->currentData().toInt())) {
        side.field->addItem(name, id);
    }
    side.field->setCurrentIndex(side.field->count() > 0 ? 0 : -1);
}

void CCallMergeMapPage::EnableByMatchType() {
    const bool regex =
        matchType_->currentData().toInt() == static_cast<int>(MergeMatchType::RegularExpression);
    for (const Side* side : {&source_, &destination_}) {
        for (QWidget* widget :
             std::initializer_list<QWidget*>{side->regExLabel, side->regEx, side->slash, side->variable,
                                             side->sample, side->test, side->result}) {
            widget->setEnabled(regex);
        }
    }
    useLut_->setEnabled(regex);
}

void CCallMergeMapPage::ReadControls(CCallMergeRule& rule) const {
    auto read = [](const Side& side, MergeRuleSide& target) {
        if (side.protocol->currentIndex() >= 0) {
            target.protocol = side.protocol->currentData().toInt();
        }
        if (side.field->currentIndex() >= 0) {
            target.event = side.field->currentData().toInt();
        }
        target.isExtension = IsExtensionProtocol(target.protocol);
        target.regEx = side.regEx->text().toStdString();
        target.regExField = side.variable->text().toStdString();
        target.protocolText = std::string(target.GetProtocolName());
        target.eventText = std::string(target.GetEventName());
    };
    read(source_, rule.source);
    read(destination_, rule.destination);
    if (matchType_->currentIndex() >= 0) {
        rule.matchType = static_cast<MergeMatchType>(matchType_->currentData().toInt());
    }
    rule.lutInUse = useLut_->isChecked();
}

bool CCallMergeMapPage::AddRow(const CCallMergeRule& rule) {
    auto inRange = [](const MergeRuleSide& side) {
        return side.isExtension || (side.protocol >= 0 && side.protocol <= kBuiltInMergeProtocols &&
                                    side.event >= 0 && side.event <= 244);
    };
    if (!inRange(rule.source) || !inRange(rule.destination) || GetMatchTypeName(rule.matchType).empty()) {
        return false;
    }
    rules_.push_back(rule);
    CCallMergeRule& copy = rules_.back();
    if (!copy.source.IsAvailable() || !copy.destination.IsAvailable()) {
        copy.unavailable = true;
        copy.inUse = false;
    }
    const int row = list_->AppendRow({});
    list_->SetItemText(row, 1, ToQString(copy.Describe()));
    list_->SetCheck(row, copy.inUse);
    if (copy.unavailable) {
        list_->SetCellTextColor(row, 1, palette().color(QPalette::Disabled, QPalette::Text));
    }
    return true;
}

void CCallMergeMapPage::Fill() {
    loading_ = true;
    list_->DeleteAllRows();
    rules_.clear();
    for (const CCallMergeRule& rule : map_.GetRules()) {
        AddRow(rule);
    }
    list_->resizeColumnToContents(0);
    loading_ = false;
    UpdateCommands();
}

void CCallMergeMapPage::ShowRule(int row) {
    if (row < 0 || row >= static_cast<int>(rules_.size())) {
        return;
    }
    const CCallMergeRule& rule = rules_[static_cast<std::size_t>(row)];
    const bool available = !rule.unavailable;
    for (const Side* side : {&source_, &destination_}) {
        side->group->setEnabled(available);
    }
    matchType_->setEnabled(available);
    if (!available) {
        useLut_->setEnabled(false);
        return;
    }
    loading_ = true;
    for (auto [side, ruleSide] :
         {std::pair{&source_, &rule.source}, std::pair{&destination_, &rule.destination}}) {
        SelectData(side->protocol, ruleSide->protocol);
        FillFields(*side);
        SelectData(side->field, ruleSide->event);
        side->regEx->setText(ToQString(ruleSide->regEx));
        side->variable->setText(ToQString(ruleSide->regExField));
    }
    SelectData(matchType_, static_cast<int>(rule.matchType));
    useLut_->setChecked(rule.lutInUse);
    EnableByMatchType();
    loading_ = false;
}

void CCallMergeMapPage::TakeCheck(int row) {
    if (loading_ || row < 0 || row >= static_cast<int>(rules_.size())) {
        return;
    }
    CCallMergeRule& rule = rules_[static_cast<std::size_t>(row)];
    const bool checked = list_->GetCheck(row);
    if (checked && rule.unavailable) {
        ShowWarning(
            this,
            "Items with an unavailable protocol can not be checked.\n\nThis item will remain unchecked.");
        loading_ = true;
        list_->SetCheck(row, false);
        loading_ = false;
        return;
    }
    if (rule.inUse != checked) {
        rule.inUse = checked;
        SetChanged();
    }
}

void CCallMergeMapPage::UpdateRule() {
    const int row = list_->currentRow();
    if (loading_ || row < 0 || row >= static_cast<int>(rules_.size())) {
        return;
    }
    CCallMergeRule& rule = rules_[static_cast<std::size_t>(row)];
    if (rule.unavailable) {
        return;
    }
    ReadControls(rule);
    list_->SetItemText(row, 1, ToQString(rule.Describe()));
    SetChanged();
}

void CCallMergeMapPage::Test(const Side& side) {
    const MergeTestResult result =
        TestMergeExpression(side.regEx->text(), side.variable->text(), side.sample->text());
    if (result.failed) {
        ShowWarning(this, result.text);
    } else {
        side.result->setText(result.text);
    }
}

void CCallMergeMapPage::Add() {
    CCallMergeRule rule;
    rule.inUse = false;
    ReadControls(rule);
    if (AddRow(rule)) {
        list_->SelectOnly(list_->rowCount() - 1);
    }
    SetChanged();
}

void CCallMergeMapPage::Remove() {
    const int row = list_->currentRow();
    if (row < 0 || row >= static_cast<int>(rules_.size())) {
        return;
    }
    list_->DeleteRow(row);
    rules_.erase(rules_.begin() + row);
    SetChanged();
}

void CCallMergeMapPage::ClearAll() {
    list_->DeleteAllRows();
    rules_.clear();
    SetChanged();
}

bool CCallMergeMapPage::Validate() {
    for (std::size_t at = 0; at < rules_.size(); ++at) {
        if (rules_[at].unavailable) {
            continue;
        }
        if (const auto message = DescribeRuleError(rules_[at])) {
            ShowWarning(this, *message);
            list_->setFocus();
            list_->SelectOnly(static_cast<int>(at));
            ShowRule(static_cast<int>(at));
            return false;
        }
    }
    return true;
}

void CCallMergeMapPage::Apply() {
    map_.ClearRules();
    for (CCallMergeRule rule : rules_) {
        if (rule.unavailable) {
            // Written back as it was read.
            rule.inUse = rule.inUseAsRead;
        }
        map_.AddRule(std::move(rule));
    }
    map_.SaveRules();
    changed_ = false;
    UpdateCommands();
}

void CCallMergeMapPage::SetChanged() {
    changed_ = true;
    UpdateCommands();
}

void CCallMergeMapPage::UpdateCommands() {
    commands_.importFile->setEnabled(!changed_);
    commands_.exportFile->setEnabled(!changed_);
    commands_.remove->setEnabled(!list_->SelectedRows().empty());
    emit ChangedState(changed_);
}

CCallMergeSheet::CCallMergeSheet(CCallMergeMap& map, bool showCorvomux, QWidget* parent)
    : QDialog(parent),
      tabs_(new QTabWidget(this)),
      rules_(new CCallMergeMapPage(map, showCorvomux)),
      lut_(new CCallMergeLUTPage(map)) {
    setWindowTitle("Edit Call Merge Map");
    setObjectName("CallMergeSheet");
    tabs_->addTab(rules_, "Map");
    tabs_->addTab(lut_, "LUT");
    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply | QDialogButtonBox::Help,
        this);
    auto* apply = buttons->button(QDialogButtonBox::Apply);
    apply->setEnabled(false);
    auto updateApply = [this, apply] { apply->setEnabled(rules_->IsChanged() || lut_->IsChanged()); };
    connect(rules_, &CCallMergeMapPage::ChangedState, this, updateApply);
    connect(lut_, &CCallMergeLUTPage::ChangedState, this, updateApply);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(apply, &QPushButton::clicked, this, &CCallMergeSheet::ApplyCurrent);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] {
        ShowWindowHelp(*this, tabs_->currentIndex() == 0 ? kRulesHelp : CCallMergeLUTPage::kHelpContext);
    });
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        // The rules are checked when their page is left.
        if (index != 0 && !rules_->Validate()) {
            const QSignalBlocker blocker(tabs_);
            tabs_->setCurrentIndex(0);
        }
    });
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] {
        ShowWindowHelp(*this, tabs_->currentIndex() == 0 ? kRulesHelp : CCallMergeLUTPage::kHelpContext);
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    layout->addWidget(buttons);
    resize(820, 600);
    rules_->Fill();
    lut_->Fill();
    rules_->Validate();
}

bool CCallMergeSheet::ApplyCurrent() {
    if (tabs_->currentIndex() == 0 && !rules_->Validate()) {
        return false;
    }
    rules_->Apply();
    lut_->Apply();
    return true;
}

void CCallMergeSheet::accept() {
    if (ApplyCurrent()) {
        QDialog::accept();
    }
}

void EditCallMergeMap(QWidget* parent, CCallMergeMap& map) {
    CCallMergeSheet sheet(map, thePreferences().hiddenOptions.showCorvomux, parent);
    sheet.exec();
}

}  // namespace tamsor
