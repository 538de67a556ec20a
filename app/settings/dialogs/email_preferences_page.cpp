/*
 * Edits the stored recipient text in one line edit: Load copies it from the preferences into the
 * edit, and Commit writes it back and saves at once, as typed and without a check of its own.
 */
#include "app/settings/dialogs/email_preferences_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/settings/store/engine_prefs.h"
#include "app/widgets/help_topics.h"
#include "app/widgets/qt_conversions.h"

namespace tamsor {

CEmailPreferencesPage::CEmailPreferencesPage(CEmailPrefs& prefs, QWidget* parent)
    : CSettingsPage("Email", help::EmailPreferences, parent),
      prefs_(prefs),
      recipients_(new QLineEdit(this)) {
    recipients_->setObjectName("EmailRecipients");
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel("Recipient(s) Email Address(s):", this);
    label->setBuddy(recipients_);
    layout->addWidget(label);
    layout->addWidget(recipients_);
    layout->addStretch();
    // textEdited fires for typing only, so the setText in Load does not mark the page as modified.
    connect(recipients_, &QLineEdit::textEdited, this, [this] { SetModified(); });
}

void CEmailPreferencesPage::Load() {
    recipients_->setText(ToQString(prefs_.emailRecipients));
}

void CEmailPreferencesPage::Commit() {
    prefs_.emailRecipients = recipients_->text().toStdString();
    prefs_.Save();
}

}  // namespace tamsor
