/*
 * Shows each named extension parameter as a table row and writes the rows back when the page is
 * validated. Fill builds the table from prefs_.parameters, and rowNames_ runs parallel to the rows
 * so that a row finds its parameter again. Validate puts the row values into the preferences, lets
 * the preferences judge them and takes them back on refusal. NoteChanges gathers what a changed
 * value requires in two flags, which Validate turns into a question or a message once the values
 * are accepted.
 */
#include "app/settings/dialogs/ext_protocol_options.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/settings/dialogs/editable_list_ctrl.h"
#include "app/widgets/help_topics.h"
#include "app/widgets/message_box.h"
#include "app/widgets/qt_conversions.h"

namespace tamsor {

QStringList GetParameterChoices(const CExtProtocolPrefs::Parameter& parameter) {
    switch (parameter.type) {
    case ParameterType::Boolean:
        return {"FALSE", "TRUE"};
    case ParameterType::Choice: {
        // Each published text goes to the head of the list, so the list runs in reverse order of
        // publication; a value is the index in this list.
        QStringList choices;
        // With A, B and C published in that order the list becomes C, B, A, so a stored value of 0
        // means C and 2 means A.
        for (const auto& choice : parameter.choices) {
            choices.prepend(ToQString(choice));
        }
        return choices;
    }
    default:
        return {};
    }
}

CExtProtocolOptions::CExtProtocolOptions(CExtProtocolPrefs& prefs, PreferencesHost host, QWidget* parent)
    : CSettingsPage("Protocol Properties", help::ProtocolProperties, parent),
      prefs_(prefs),
      host_(std::move(host)),
      list_(new CEditableListCtrl(this)) {
    list_->setObjectName("ProtocolParameters");
    list_->SetColumns({"Protocol       ", "Parameter                   ", "Value"});
    list_->horizontalHeader()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout;
    auto* defaults = new QPushButton("Defaults", this);
    buttons->addStretch();
    buttons->addWidget(defaults);
    layout->addLayout(buttons);
    connect(defaults, &QPushButton::clicked, this, &CExtProtocolOptions::Defaults);
    // EditComplete reports texts the user stored, so filling the table leaves the page unmodified;
    // Defaults has to call SetModified itself.
    connect(list_, &CEditableListCtrl::EditComplete, this, [this] { SetModified(); });
}

void CExtProtocolOptions::Load() {
    Fill(true);
}

// With `reload` the parameters are read from the store again, dropping values held only in memory;
// without it the table shows prefs_.parameters as they stand, which Validate and Defaults rely on.
void CExtProtocolOptions::Fill(bool reload) {
    if (reload) {
        prefs_.Load();
    }
    list_->DeleteAllRows();
    rowNames_.clear();
    const QString protocol = ToQString(prefs_.GetProtocolName());
    for (const auto& [name, parameter] : prefs_.parameters) {
        // Skipped before a row is added, so that rowNames_[row] keeps naming the parameter shown
        // in that row.
        if (name.empty()) {
            continue;
        }
        const int row = list_->AppendRow(protocol);
        rowNames_.push_back(name);
        list_->SetItemText(row, 1, ToQString(name));
        const QStringList choices = GetParameterChoices(parameter);
        if (parameter.type == ParameterType::Boolean || parameter.type == ParameterType::Choice) {
            bool ok = false;
            const int index = QString::fromStdString(parameter.value).toInt(&ok);
            // A value that names no choice shows nothing, and is stored again unless the user picks one.
            list_->SetCellCombo(row, 2, choices, ok ? index : -1);
            list_->SetItemText(row, 2,
                               ok && index >= 0 && index < choices.size() ? choices[index] : QString());
        } else {
            list_->SetCellEditable(row, 2, true);
            list_->SetItemText(row, 2, ToQString(parameter.value));
        }
    }
    list_->FitColumnsToContents();
}

// A choice is stored as its index, not its text: a Boolean row showing TRUE gives "1". Other rows
// give their text unchanged. The row must have an entry in rowNames_.
std::string CExtProtocolOptions::RowValue(int row) {
    const auto found = prefs_.parameters.find(rowNames_[static_cast<std::size_t>(row)]);
    if (found != prefs_.parameters.end() &&
        (found->second.type == ParameterType::Boolean || found->second.type == ParameterType::Choice)) {
        return std::to_string(list_->GetCellComboIndex(row, 2));
    }
    return list_->GetItemText(row, 2).toStdString();
}

// Compares the values in `before` with the current ones. It only raises flags and never lowers
// them, so changes noted by Defaults last until Validate has dealt with them.
void CExtProtocolOptions::NoteChanges(const std::map<std::string, std::string>& before) {
    for (const auto& [name, value] : before) {
        const auto found = prefs_.parameters.find(name);
        if (found == prefs_.parameters.end() || found->second.value == value) {
            continue;
        }
        if (found->second.scope == ParameterScope::DecodeAgain) {
            needsReprocess_ = true;
        } else if (found->second.scope == ParameterScope::ReopenCallWindows) {
            needsReopen_ = true;
        }
    }
}

bool CExtProtocolOptions::Validate() {
    // With no extension parameters there is nothing for an extension to refuse.
    if (!WasShown() || prefs_.parameters.empty()) {
        return true;
    }
    std::map<std::string, std::string> before;
    for (const auto& [name, parameter] : prefs_.parameters) {
        before[name] = parameter.value;
    }
    for (int row = 0; row < list_->rowCount(); ++row) {
        prefs_.parameters[rowNames_[static_cast<std::size_t>(row)]].value = RowValue(row);
    }
    std::string message;
    if (!prefs_.Validate(message)) {
        // The refused values are taken back before the table is refilled, so the user sees the
        // earlier values again and the entries just made are gone.
        for (const auto& [name, value] : before) {
            prefs_.parameters[name].value = value;
        }
        Fill(false);
        // The second check tells a bad entry from a bad starting point: if even the earlier values
        // are refused, going back to them would block the page for good, so the defaults replace
        // them.
        std::string again;
        if (prefs_.Validate(again)) {
            ShowWarning(this,
                        QStringLiteral("The following fields have invalid data, this can be an invalid "
                                       "character or a value that falls outside of its valid range:\n\n") +
                            ToQString(message));
        } else {
            prefs_.SetDefaults();
            Fill(false);
            prefs_.Validate(again);
            ShowWarning(this,
                        "An invalid configuration has been detected.\nParameters will be reset to defaults.");
        }
        return false;
    }
    NoteChanges(before);
    const bool framesLoaded = host_.frameListRowCount && host_.frameListRowCount() > 0;
    if (framesLoaded && needsReprocess_ && needsReopen_) {
        reprocess_ =
            AskYesNo(this,
                     "In order for your new protocol parameter(s) to take effect\nany call association "
                     "windows must be closed and reopened.\nIn addition the database must be recycled."
                     "\n\nClick Yes to recycle the database.");
    } else if (framesLoaded && needsReprocess_) {
        reprocess_ =
            AskYesNo(this,
                     "In order for your new protocol parameter(s) to take effect on the currently loaded "
                     "trace\nthe database must be recycled.\n\nClick Yes to recycle the database.");
    } else if (framesLoaded && needsReopen_) {
        ShowMessage(
            this,
            "In order for your new protocol parameter(s) to take effect\nany call association windows "
            "must be closed and reopened.");
    }
    // Cleared whatever the answer was, and also when no frames are loaded, so the same change is
    // not raised again at the next validation.
    needsReprocess_ = false;
    needsReopen_ = false;
    return true;
}

void CExtProtocolOptions::Defaults() {
    std::map<std::string, std::string> before;
    for (const auto& [name, parameter] : prefs_.parameters) {
        before[name] = parameter.value;
    }
    prefs_.SetDefaults();
    Fill(false);
    // The changes must be noted here: the snapshot that Validate takes later already holds the
    // defaults and would show no difference.
    NoteChanges(before);
    SetModified();
}

}  // namespace tamsor
