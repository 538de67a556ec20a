#include "app/settings/dialogs/preferences_sheet.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/settings/dialogs/advanced_preferences_page.h"
#include "app/settings/dialogs/email_preferences_page.h"
#include "app/settings/dialogs/ext_protocol_options.h"
#include "app/settings/dialogs/media_pages.h"
#include "app/settings/dialogs/view_preference_pages.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "app/widgets/help.h"
#include "engine/layers/protocol_extension_manager.h"

namespace tamsor {

CPreferencesSheet::CPreferencesSheet(CTsqPreferenceManager& preferences, PreferencesHost host,
                                     bool withExtension, QWidget* parent)
    : QDialog(parent), tabs_(new QTabWidget(this)) {
    setWindowTitle("Preferences");
    setObjectName("PreferencesSheet");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, &CPreferencesSheet::Help);

    Add(new CLadderPreferencesPage(preferences.ladderControl, host));
    kinds_.push_back(PreferencesPage::Ladder);
    Add(new CDecodePreferencesPage(preferences.decodeTreeView, host));
    kinds_.push_back(PreferencesPage::Decode);
    Add(new CCallPreferencesPage(preferences.callList, host));
    kinds_.push_back(PreferencesPage::Call);
    Add(new CJitterBufferOptions(preferences.jitterBuffer));
    kinds_.push_back(PreferencesPage::JitterBuffer);
    Add(new CEmailPreferencesPage(preferences.email));
    kinds_.push_back(PreferencesPage::Email);
    Add(new CMediaOptions(preferences.mediaColor, CMediaOptions::Mode::Page));
    kinds_.push_back(PreferencesPage::Media);
    Add(new CVoiceQualityOptions(preferences.eModel));
    kinds_.push_back(PreferencesPage::VoiceQuality);
    if (withExtension) {
        extension_ = new CExtProtocolOptions(preferences.extProtocol, host);
        Add(extension_);
        kinds_.push_back(PreferencesPage::ProtocolProperties);
    }
    Add(new CAdvancedPreferencesPage(preferences.memoryLimit, host));
    kinds_.push_back(PreferencesPage::Advanced);

    pages_.front()->EnsureLoaded();
    connect(tabs_, &QTabWidget::currentChanged, this, &CPreferencesSheet::TurnTo);
    resize(sizeHint().expandedTo(QSize(980, 560)));
}

void CPreferencesSheet::Add(CSettingsPage* page) {
    pages_.push_back(page);
    tabs_->addTab(page, page->Caption());
}

void CPreferencesSheet::TurnTo(int index) {
    if (index == current_ || index < 0) {
        return;
    }
    // The page being left stays in view while it is checked, so that what it says is seen beside the
    // values it is about; a page whose values are refused keeps the user.
    const QSignalBlocker blocker(tabs_);
    tabs_->setCurrentIndex(current_);
    if (!pages_[static_cast<std::size_t>(current_)]->Validate()) {
        return;
    }
    current_ = index;
    pages_[static_cast<std::size_t>(index)]->EnsureLoaded();
    tabs_->setCurrentIndex(index);
}

void CPreferencesSheet::accept() {
    if (!pages_[static_cast<std::size_t>(current_)]->Validate()) {
        return;
    }
    for (CSettingsPage* page : pages_) {
        if (page->WasShown()) {
            page->Commit();
        }
    }
    refresh_ = extension_ && extension_->ReprocessRequested();
    QDialog::accept();
}

bool CPreferencesSheet::RefreshRequested() const {
    return refresh_;
}

int CPreferencesSheet::PageCount() const {
    return static_cast<int>(pages_.size());
}

CSettingsPage* CPreferencesSheet::Page(PreferencesPage page) const {
    for (std::size_t at = 0; at < kinds_.size(); ++at) {
        if (kinds_[at] == page) {
            return pages_[at];
        }
    }
    return nullptr;
}

void CPreferencesSheet::Help() {
    ShowWindowHelp(*this, pages_[static_cast<std::size_t>(current_)]->HelpContext());
}

bool CPreferencesSheet::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        Help();
        return true;
    }
    return QDialog::event(event);
}

bool RunPreferencesSheet(QWidget* parent, const PreferencesHost& host) {
    CPreferencesSheet sheet(thePreferences(), host,
                            CProtocolExtensionManager::Instance().HasExtensionProtocols(), parent);
    return sheet.exec() == QDialog::Accepted && sheet.RefreshRequested();
}

}  // namespace tamsor
