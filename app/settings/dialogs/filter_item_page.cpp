#include "app/settings/dialogs/filter_item_page.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/settings/dialogs/editable_list_ctrl.h"
#include "app/widgets/message_box.h"
#include "app/widgets/qt_conversions.h"
#include "engine/extension/protocol_attribute.h"
#include "engine/layers/filter/event_field_table.h"
#include "engine/layers/protocol_extension_manager.h"

namespace tamsor {

namespace {

constexpr const char* kTabNames[] = {"IP",   "UDP", "TCP",   "SIP", "MEGACO",   "MGCP",    "ISDN",
                                     "QSIG", "SS7", "H.323", "RTP", "T.38 Fax", "Corvomux"};
const QStringList kActionNames = {"No Action", "Email", "Beep", "Message Box"};
const QStringList kSelectionNames = {"TRUE", "FALSE"};
constexpr char kNoValue[] = "n/a";
const QColor kCheckedRowColor(0xFF, 0, 0);

// Kinds and options are set without letting a text that does not compile escape as an exception.
void SetKindSafely(CTsqEvent& event, EventCompareKind kind) {
    try {
        event.SetCompareKind(kind);
    } catch (const CTsqEvent::InvalidRegex&) {
        event.SetCompareKind(EventCompareKind::Text);
    }
}

bool SetTextSafely(CTsqEvent& event, const std::string& text) {
    try {
        event.SetCompareText(text);
        return true;
    } catch (const CTsqEvent::InvalidRegex&) {
        return false;
    }
}

// Values lose their leading blanks only; a trailing blank can be part of the text to compare.
QString WithoutLeadingBlanks(const QString& text) {
    qsizetype at = 0;
    while (at < text.size() && text[at].isSpace()) {
        ++at;
    }
    return text.mid(at);
}

}  // namespace

QString GetFilterTabName(FilterProtocolId protocol) {
    const auto index = static_cast<std::size_t>(protocol);
    return index < std::size(kTabNames) ? QString(kTabNames[index]) : QString();
}

int GetBuiltInFilterTabCount(bool showCorvomux) {
    return showCorvomux ? 13 : 12;
}

template <class Function>
void CFilterItemPage::WithSet(Function function) {
    if (trigger_) {
        function(*trigger_);
    } else if (filter_) {
        function(*filter_);
    }
}

template <class Function>
void CFilterItemPage::WithSet(Function function) const {
    if (trigger_) {
        function(static_cast<const CTriggerSet&>(*trigger_));
    } else if (filter_) {
        function(static_cast<const CFilterSet&>(*filter_));
    }
}

CFilterItemPage::CFilterItemPage(FilterProtocolId protocol, CFilterSet* filter, CTriggerSet* trigger,
                                 int extensionIndex, QWidget* parent)
    : QWidget(parent),
      protocol_(protocol),
      filter_(trigger ? nullptr : filter),
      trigger_(trigger),
      extensionIndex_(extensionIndex),
      list_(new CEditableListCtrl(this)),
      and_(new QRadioButton("AND (i.e. all)", this)),
      or_(new QRadioButton("OR (i.e. any one)", this)),
      wholeWord_(new QCheckBox("Match whole word only", this)),
      matchCase_(new QCheckBox("Match case", this)),
      regex_(new QCheckBox("Regular expression", this)) {
    list_->setObjectName("EventList");
    list_->SetCheckBoxes(true);
    if (trigger_) {
        list_->SetColumns({"Event Type", "Value", "Action (Start Capture & )", "Selection"});
    } else {
        list_->SetColumns({"Event Type", "Value", "Selection"});
    }
    list_->horizontalHeader()->setStretchLastSection(true);
    auto* clear = new QPushButton("Clear", this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(list_, 1);
    auto* options = new QHBoxLayout;
    auto* combine = new QGroupBox(this);
    auto* combineLayout = new QVBoxLayout(combine);
    combineLayout->addWidget(and_);
    combineLayout->addWidget(or_);
    options->addWidget(combine);
    auto* matching = new QGroupBox("Matching Options:", this);
    auto* matchingLayout = new QHBoxLayout(matching);
    matchingLayout->addWidget(wholeWord_);
    matchingLayout->addWidget(matchCase_);
    matchingLayout->addWidget(regex_);
    options->addWidget(matching, 1);
    options->addWidget(clear, 0, Qt::AlignBottom);
    layout->addLayout(options);

    if (protocol_ == FilterProtocolId::Extension) {
        if (const auto* extension = CProtocolExtensionManager::Instance().GetProtocol(extensionIndex_)) {
            tabName_ = ToQString(extension->name);
        }
    } else {
        tabName_ = GetFilterTabName(protocol_);
    }
    Fill();
    bool orFlag = true;
    WithSet([&](const auto& set) { orFlag = set.GetOrFlag(protocol_); });
    (orFlag ? or_ : and_)->setChecked(true);

    connect(list_, &CEditableListCtrl::CheckChanged, this, &CFilterItemPage::OnCheckChanged);
    for (auto* box : {wholeWord_, matchCase_, regex_}) {
        connect(box, &QCheckBox::clicked, this, &CFilterItemPage::OnMatchingOptions);
    }
    connect(clear, &QPushButton::clicked, this, &CFilterItemPage::Clear);
}

CFilterItemPage::~CFilterItemPage() = default;

void CFilterItemPage::Fill() {
    filling_ = true;
    list_->DeleteAllRows();
    rowEvents_.clear();
    auto take = [&](const CTsqEvent* found, CTsqTriggerEvent fresh, bool hasValue) {
        if (found) {
            regex_->setChecked(found->GetCompareKind() == EventCompareKind::Regex);
            matchCase_->setChecked(found->GetMatchCase());
            wholeWord_->setChecked(!found->GetSearch());
        }
        AddRow(found ? CTsqTriggerEvent(*found, fresh.GetAction()) : fresh, hasValue, found != nullptr);
    };
    auto actionOf = [&](const CTsqEvent* found) {
        if (trigger_ && found) {
            return static_cast<const CTsqTriggerEvent*>(found)->GetAction();
        }
        return TriggerAction::None;
    };
    if (protocol_ != FilterProtocolId::Extension) {
        for (const EventField& field : EventFieldTable()) {
            if (field.protocol != protocol_) {
                continue;
            }
            const CTsqEvent* found = nullptr;
            WithSet([&](const auto& set) { found = set.FindEvent(protocol_, field.id); });
            CTsqEvent fresh(protocol_, field.id, field.name, field.defaultOperator, field.defaultText,
                            trigger_ ? EventCompareKind::Text : EventCompareKind::Regex);
            take(found, CTsqTriggerEvent(fresh, actionOf(found)), field.HasValue());
        }
    } else if (const auto* extension = CProtocolExtensionManager::Instance().GetProtocol(extensionIndex_)) {
        for (const CProtocolAttribute* attribute : extension->attributes) {
            std::string description;
            const bool isField =
                CAttributeKindVisitor::GetKind(*attribute, &description) == AttributeKind::Field;
            const CTsqEvent* found = nullptr;
            WithSet([&](const auto& set) {
                found = set.FindEvent(FilterProtocolId::Extension, FilterCriterionId::ExtensionEventFieldId,
                                      attribute->GetName());
            });
            CTsqEvent fresh(*attribute, isField ? EventOperator::EqualTo : EventOperator::NotApplicable,
                            description, isField ? EventCompareKind::Text : EventCompareKind::AnyValue);
            take(found, CTsqTriggerEvent(fresh, actionOf(found)), isField);
        }
    }
    filling_ = false;
}

void CFilterItemPage::AddRow(const CTsqTriggerEvent& event, bool hasValue, bool found) {
    rowEvents_.push_back(event);
    const int row = list_->AppendRow(ToQString(event.GetFieldName()));
    if (hasValue) {
        list_->SetItemText(row, 1, ToQString(event.GetCompareText()));
        list_->SetCellEditable(row, 1, true);
    } else {
        list_->SetItemText(row, 1, kNoValue);
    }
    if (trigger_) {
        const int action = static_cast<int>(event.GetAction());
        list_->SetCellCombo(row, 2, kActionNames, action);
        list_->SetItemText(row, 2, kActionNames.value(action));
    }
    list_->SetCellCombo(row, SelectionColumn(), kSelectionNames, event.GetInclude() ? 0 : 1);
    list_->SetItemText(row, SelectionColumn(), event.GetInclude() ? "TRUE" : "FALSE");
    if (found) {
        list_->SetCheck(row, true);
        list_->SetCellTextColor(row, 0, kCheckedRowColor);
    }
}

void CFilterItemPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Shares of the list's width, in 64ths; the last column takes the rest.
    const int width = std::max(0, list_->contentsRect().width() - 2);
    if (trigger_) {
        // The action heading is long; what it needs beyond its share comes out of the value column.
        const int action = std::max(width * 12 / 64, list_->horizontalHeader()->sectionSizeHint(2));
        list_->setColumnWidth(0, width * 23 / 64);
        list_->setColumnWidth(1, std::max(width * 19 / 64 - (action - width * 12 / 64), width * 12 / 64));
        list_->setColumnWidth(2, action);
    } else {
        list_->setColumnWidth(0, width * 25 / 64);
        list_->setColumnWidth(1, width * 20 / 64);
    }
}

int CFilterItemPage::FindRow(const QString& fieldName) const {
    for (int row = 0; row < list_->rowCount(); ++row) {
        if (list_->GetItemText(row, 0) == fieldName) {
            return row;
        }
    }
    return -1;
}

int CFilterItemPage::CheckedCount() const {
    int count = 0;
    for (int row = 0; row < list_->rowCount(); ++row) {
        count += list_->GetCheck(row) ? 1 : 0;
    }
    return count;
}

void CFilterItemPage::OnCheckChanged(int row, bool checked) {
    if (filling_ || row < 0 || row >= static_cast<int>(rowEvents_.size())) {
        return;
    }
    list_->SetCellTextColor(row, 0, checked ? kCheckedRowColor : QColor());
    const CTsqTriggerEvent& rowEvent = rowEvents_[static_cast<std::size_t>(row)];
    if (checked) {
        CTsqTriggerEvent event = rowEvent;
        if (list_->GetItemText(row, 1) == kNoValue) {
            SetKindSafely(event, EventCompareKind::AnyValue);
        } else {
            SetKindSafely(event, regex_->isChecked() ? EventCompareKind::Regex : EventCompareKind::Text);
        }
        event.SetMatchOption(matchCase_->isChecked());
        event.SetSearch(!wholeWord_->isChecked());
        event.SetInclude(list_->GetItemText(row, SelectionColumn()).trimmed() != "FALSE");
        if (trigger_) {
            trigger_->AddEvent(event);
        } else {
            filter_->AddEvent(static_cast<const CTsqEvent&>(event));
        }
    } else {
        WithSet([&](auto& set) {
            set.RemoveEvent(rowEvent.GetProtocolId(), rowEvent.GetFieldId(), rowEvent.GetFieldName());
        });
    }
    emit CheckedCountChanged();
}

void CFilterItemPage::OnMatchingOptions() {
    const bool regex = regex_->isChecked();
    const bool matchCase = matchCase_->isChecked();
    const bool search = !wholeWord_->isChecked();
    WithSet([&](auto& set) {
        const auto groups = set.GetGroups();
        const auto group = groups.find(protocol_);
        if (group == groups.end()) {
            return;
        }
        auto rewrite = [&](CTsqEvent* event) {
            if (!event) {
                return;
            }
            // A test for presence has no text to compare, and stays one.
            if (event->GetCompareKind() != EventCompareKind::AnyValue) {
                SetKindSafely(*event, regex ? EventCompareKind::Regex : EventCompareKind::Text);
            }
            event->SetMatchOption(matchCase);
            event->SetSearch(search);
        };
        for (const auto& [id, event] : group->second.events) {
            rewrite(set.FindEvent(protocol_, id));
        }
        for (const auto& [name, event] : group->second.extensionEvents) {
            rewrite(set.FindEvent(protocol_, FilterCriterionId::ExtensionEventFieldId, name));
        }
    });
}

void CFilterItemPage::Apply() {
    for (int row = 0; row < list_->rowCount(); ++row) {
        const CTsqTriggerEvent& rowEvent = rowEvents_[static_cast<std::size_t>(row)];
        const std::string value = WithoutLeadingBlanks(list_->GetItemText(row, 1)).toStdString();
        const bool include = list_->GetItemText(row, SelectionColumn()).trimmed() != "FALSE";
        WithSet([&](auto& set) {
            auto* event =
                set.FindEvent(rowEvent.GetProtocolId(), rowEvent.GetFieldId(), rowEvent.GetFieldName());
            if (!event) {
                return;
            }
            if (event->GetCompareKind() != EventCompareKind::AnyValue && value != kNoValue) {
                SetTextSafely(*event, value);
            }
            event->SetInclude(include);
            if constexpr (std::is_same_v<std::decay_t<decltype(set)>, CTriggerSet>) {
                const int action = list_->GetCellComboIndex(row, 2);
                event->SetAction(action >= 0 ? static_cast<TriggerAction>(action) : TriggerAction::None);
            }
        });
    }
    WithSet([&](auto& set) { set.SetOrFlag(protocol_, or_->isChecked()); });
}

bool CFilterItemPage::Validate() {
    if (!regex_->isChecked()) {
        return true;
    }
    for (int row = 0; row < list_->rowCount(); ++row) {
        const QString value = WithoutLeadingBlanks(list_->GetItemText(row, 1));
        std::string text = value.toStdString();
        if (text.empty() || value == kNoValue || CTsqEvent::IsValidRegex(text)) {
            continue;
        }
        Ask(this,
            {QStringLiteral("\"%1\" is not a proper regular expression.\n\n %2").arg(value, ToQString(text)),
             MessageIcon::None});
        list_->setFocus();
        list_->SelectOnly(row);
        return false;
    }
    return true;
}

void CFilterItemPage::Clear() {
    for (int row = 0; row < list_->rowCount(); ++row) {
        const CTsqTriggerEvent& rowEvent = rowEvents_[static_cast<std::size_t>(row)];
        WithSet([&](auto& set) { set.RemoveEvent(rowEvent.GetProtocolId(), rowEvent.GetFieldId()); });
        list_->SetCheck(row, false);
    }
    emit CheckedCountChanged();
}

}  // namespace tamsor
