#include "app/settings/dialogs/advanced_preferences_page.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>

#include "app/settings/store/engine_prefs.h"
#include "app/widgets/help_topics.h"
#include "app/widgets/message_box.h"
#include "app/widgets/qt_conversions.h"

namespace tamsor {

namespace {

constexpr std::uint32_t kMinimumInMemoryLimit = 1'300'000;
constexpr std::uint32_t kMinimumCacheSize = 1;
constexpr std::uint32_t kMaximumCacheSize = 10000;

std::uint32_t ToMb(std::uint64_t frames) {
    return static_cast<std::uint32_t>(frames * kEstimatedFrameSize / 1024 / 1024);
}

QLineEdit* NumberEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
    edit->setMaximumWidth(120);
    return edit;
}

}  // namespace

std::uint32_t EstimateMemoryMb(std::uint32_t inMemoryFrames) {
    return std::max<std::uint32_t>(1, ToMb(inMemoryFrames));
}

std::uint32_t EstimateDiskMb(std::uint32_t totalFrames, std::uint32_t inMemoryFrames) {
    return inMemoryFrames > totalFrames ? 0 : ToMb(totalFrames - inMemoryFrames);
}

std::uint32_t GetInMemoryFrameLimit() {
    return std::max(kMinimumInMemoryLimit, MemoryLimitSettings::GetDefaultFrameCount());
}

CAdvancedPreferencesPage::CAdvancedPreferencesPage(CMemoryLimitPrefs& prefs, PreferencesHost host,
                                                   QWidget* parent)
    : CSettingsPage("Advanced - Capture Settings", help::AdvancedPreferences, parent),
      prefs_(prefs),
      host_(std::move(host)),
      inMemory_(NumberEdit(this)),
      total_(NumberEdit(this)),
      cache_(NumberEdit(this)),
      memoryEstimate_(new QLineEdit(this)),
      diskEstimate_(new QLineEdit(this)),
      recommended_(new QPushButton("Recommended", this)) {
    inMemory_->setObjectName("MaxInMemoryFrames");
    total_->setObjectName("MaxFrames");
    cache_->setObjectName("CachingSize");
    memoryEstimate_->setReadOnly(true);
    memoryEstimate_->setMaximumWidth(120);
    diskEstimate_->setMaximumWidth(120);
    diskEstimate_->setReadOnly(true);
    auto* form = new QFormLayout;
    form->addRow("Max # of Frames resident in Memory:", inMemory_);
    form->addRow("Max # of Frames captured:", total_);
    form->addRow("Number of Frames Cached at once:", cache_);
    form->addRow("Max amount of memory used (mb):", memoryEstimate_);
    form->addRow("Max Disk Size Needed(mb):", diskEstimate_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(recommended_);
    layout->addLayout(buttonRow);
    layout->addStretch();
    for (auto* edit : {inMemory_, total_, cache_}) {
        connect(edit, &QLineEdit::textChanged, this, [this, edit] {
            if (showing_) {
                return;
            }
            SetModified();
            if (edit != cache_) {
                Recompute();
            }
        });
    }
    connect(recommended_, &QPushButton::clicked, this, &CAdvancedPreferencesPage::Recommended);
}

void CAdvancedPreferencesPage::Load() {
    editable_ = !(host_.isDocumentBusy && host_.isDocumentBusy());
    for (auto* edit : {inMemory_, total_, cache_}) {
        edit->setReadOnly(!editable_);
    }
    recommended_->setEnabled(editable_);
    appliedInMemory_ = prefs_.maxInMemoryFrames;
    appliedTotal_ = prefs_.maxFrames;
    appliedCache_ = prefs_.cachingSize;
    Show(prefs_.maxInMemoryFrames, prefs_.maxFrames, prefs_.cachingSize);
}

void CAdvancedPreferencesPage::Show(std::uint32_t inMemory, std::uint32_t total, std::uint32_t cache) {
    showing_ = true;
    auto keep = [](QLineEdit* edit, const QString& text) {
        if (edit->text() != text) {
            edit->setText(text);
        }
    };
    keep(inMemory_, QString::number(inMemory));
    keep(total_, QString::number(total));
    keep(cache_, QString::number(cache));
    memoryEstimate_->setText(QString::number(EstimateMemoryMb(inMemory)));
    diskEstimate_->setText(QString::number(EstimateDiskMb(total, inMemory)));
    showing_ = false;
}

void CAdvancedPreferencesPage::Recompute() {
    const std::uint32_t inMemory = std::min(ReadUnsigned(inMemory_->text()), GetInMemoryFrameLimit());
    const std::uint32_t total = std::min(ReadUnsigned(total_->text()), MemoryLimitSettings::kMaxFrameCount);
    // An empty edit stays empty while the user types.
    showing_ = true;
    if (!inMemory_->text().isEmpty() && ReadUnsigned(inMemory_->text()) != inMemory) {
        inMemory_->setText(QString::number(inMemory));
    }
    if (!total_->text().isEmpty() && ReadUnsigned(total_->text()) != total) {
        total_->setText(QString::number(total));
    }
    memoryEstimate_->setText(QString::number(EstimateMemoryMb(inMemory)));
    diskEstimate_->setText(QString::number(EstimateDiskMb(total, inMemory)));
    showing_ = false;
}

void CAdvancedPreferencesPage::Recommended() {
    prefs_.SetDefaults();
    recommendedPressed_ = true;
    Show(prefs_.maxInMemoryFrames, prefs_.maxFrames, prefs_.cachingSize);
    SetModified();
}

bool CAdvancedPreferencesPage::HasChanges() const {
    return recommendedPressed_ || ReadUnsigned(inMemory_->text()) != appliedInMemory_ ||
           ReadUnsigned(total_->text()) != appliedTotal_ || ReadUnsigned(cache_->text()) != appliedCache_;
}

bool CAdvancedPreferencesPage::Validate() {
    const std::uint32_t cache = ReadUnsigned(cache_->text());
    if (cache_->text().trimmed().isEmpty() || cache < kMinimumCacheSize || cache > kMaximumCacheSize) {
        ShowWarning(this, RangeMessage(kMinimumCacheSize, kMaximumCacheSize));
        cache_->setFocus();
        cache_->selectAll();
        return false;
    }
    if (!editable_) {
        return true;
    }
    if (ReadUnsigned(inMemory_->text()) > ReadUnsigned(total_->text())) {
        ShowWarning(this, "Max # of Frames captured must be >= to the Max # of Frames resident in Memory!");
        return false;
    }
    if (!HasChanges()) {
        return true;
    }
    if (!AskYesNo(this,
                  "Changing the Advanced Preferences will clear the display.\n\nDo you wish to save the "
                  "current data?")) {
        return true;
    }
    if (!host_.saveCurrentData) {
        ShowWarning(this, "Unable to save the current data!!!");
        return false;
    }
    // A save that failed or was cancelled keeps the frames, and the sheet, open.
    return host_.saveCurrentData();
}

void CAdvancedPreferencesPage::Commit() {
    // The store is rebuilt, and every frame dropped, only for a change the user could make.
    if (!editable_ || !HasChanges()) {
        return;
    }
    prefs_.maxFrames = ReadUnsigned(total_->text());
    prefs_.maxInMemoryFrames = ReadUnsigned(inMemory_->text());
    prefs_.cachingSize = ReadUnsigned(cache_->text());
    prefs_.Save();
    prefs_.Apply();
    if (host_.clearAllFrames) {
        host_.clearAllFrames();
    }
    appliedInMemory_ = prefs_.maxInMemoryFrames;
    appliedTotal_ = prefs_.maxFrames;
    appliedCache_ = prefs_.cachingSize;
    recommendedPressed_ = false;
}

}  // namespace tamsor
