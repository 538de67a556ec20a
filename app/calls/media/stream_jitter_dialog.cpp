#include "app/calls/media/stream_jitter_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "app/settings/store/tsq_preference_manager.h"
#include "app/widgets/qt_conversions.h"

namespace tamsor {
namespace {

struct StateName {
    MediaFrameState state;
    const char* name;
};

constexpr StateName kStateNames[] = {
    {MediaFrameState::NoProblem, "No Problem"},
    {MediaFrameState::OutOfSeq, "Out of Sequence"},
    {MediaFrameState::UnableToDecode, "Unable to Decode"},
    {MediaFrameState::LostFrame, "Lost Frame"},
    {MediaFrameState::Duplicating, "Duplicating"},
    {MediaFrameState::JitterbufferDiscard, "Jitter Buffer Discard"},
    {MediaFrameState::Delay, "Delay"},
    {MediaFrameState::Silence, "Silence"},
    {MediaFrameState::Purged, "Purged"},
    {MediaFrameState::SeqReset, "Sequence Reset"},
    {MediaFrameState::TimeStampReset, "Time Stamp Reset"},
    {MediaFrameState::SyncSilence, "Sync Silence"},
    {MediaFrameState::MultiState, "Multiple States"},
};

constexpr int kMaxJitterValue = 100000;

}  // namespace

CStreamJitterDialog::CStreamJitterDialog(const StreamMediaSettings& settings, const QString& title,
                                         QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      type_(new QComboBox),
      delay_(new QLineEdit),
      showJitter_(new QCheckBox("Display Jitter Over Time")),
      useMax_(new QCheckBox("Use Jitter Maximum")),
      max_(new QSpinBox) {
    setWindowTitle(title);
    for (std::uint32_t type = 0; type < kJitterBufferTypeCount; ++type) {
        type_->addItem(ToQString(GetJitterBufferTypeName(static_cast<JitterBufferType>(type))));
    }
    type_->setCurrentIndex(static_cast<int>(settings.model.type));
    delay_->setText(
        ToQString(settings.model.parameters.empty() ? std::string() : settings.model.parameters[0]));
    showJitter_->setChecked(settings.displayJitterOverTime);
    useMax_->setChecked(settings.useJitterMax);
    max_->setRange(0, kMaxJitterValue);
    max_->setValue(static_cast<int>(settings.jitterMax));
    const auto enableDelay = [this] {
        delay_->setEnabled(type_->currentIndex() == int(JitterBufferType::Fixed));
    };
    connect(type_, &QComboBox::currentIndexChanged, this, enableDelay);
    enableDelay();

    auto* form = new QFormLayout(this);
    form->addRow("Type", type_);
    form->addRow("Size (ms)", delay_);
    form->addRow(showJitter_);
    form->addRow(useMax_);
    form->addRow("Jitter Maximum", max_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

StreamMediaSettings CStreamJitterDialog::GetSettings() const {
    StreamMediaSettings settings = settings_;
    settings.model.type = static_cast<JitterBufferType>(type_->currentIndex());
    settings.model.parameters.clear();
    if (settings.model.type == JitterBufferType::Fixed) {
        settings.model.parameters.push_back(delay_->text().trimmed().toStdString());
    }
    settings.displayJitterOverTime = showJitter_->isChecked();
    settings.useJitterMax = useMax_->isChecked();
    settings.jitterMax = static_cast<std::uint32_t>(max_->value());
    return settings;
}

CWaveformLegend::CWaveformLegend(const QString& title, QWidget* parent) : QWidget(parent, Qt::Tool) {
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* form = new QFormLayout(this);
    const MediaColorSettings& colors = thePreferences().mediaColor;
    for (const StateName& entry : kStateNames) {
        auto* swatch = new QLabel;
        swatch->setFixedSize(32, 14);
        swatch->setAutoFillBackground(true);
        QPalette palette = swatch->palette();
        palette.setColor(QPalette::Window, ToQColor(colors.GetColor(entry.state)));
        swatch->setPalette(palette);
        form->addRow(swatch, new QLabel(entry.name));
    }
}

}  // namespace tamsor
