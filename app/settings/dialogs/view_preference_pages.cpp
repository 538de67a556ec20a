#include "app/settings/dialogs/view_preference_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "app/widgets/help_topics.h"
#include "app/widgets/message_box.h"
#include "app/widgets/qt_conversions.h"
#include "controls/ladder/orl_ladder_ctrl.h"

namespace tamsor {

namespace {

constexpr int kLayerCount = 16;

// A layer row is written in its layer's colour; a selected one shows that colour as its fill.
class CLayerRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QColor layer = index.data(Qt::ForegroundRole).value<QBrush>().color();
        const QColor background = option.palette.color(QPalette::Base);
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->fillRect(option.rect, selected ? layer : background);
        painter->setPen(selected ? background : layer);
        painter->setFont(index.data(Qt::FontRole).value<QFont>());
        painter->drawText(option.rect.adjusted(5, 2, -5, -2),
                          Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, index.data().toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QFontMetrics metrics(index.data(Qt::FontRole).value<QFont>());
        (void)option;
        return {metrics.horizontalAdvance(index.data().toString()) + 10, metrics.height() + 4};
    }
};

QHBoxLayout* DefaultsRow(QPushButton* button) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(button);
    return row;
}

}  // namespace

CDecodePreferencesPage::CDecodePreferencesPage(CDecodeTreeViewPrefs& prefs, PreferencesHost host,
                                               QWidget* parent)
    : CSettingsPage("Decode", help::DecodePreferences, parent),
      prefs_(prefs),
      host_(std::move(host)),
      names_(new QFontComboBox(this)),
      sizes_(new QComboBox(this)),
      selector_(new CFontSelector(names_, sizes_, this)),
      layers_(new QListWidget(this)),
      color_(new CColorButton("Color Picker", this)) {
    names_->setObjectName("DecodeFont");
    sizes_->setObjectName("DecodeFontSize");
    layers_->setObjectName("DecodeLayers");
    layers_->setItemDelegate(new CLayerRowDelegate(layers_));
    auto* form = new QFormLayout;
    form->addRow("Font:", names_);
    form->addRow("Font Size:", sizes_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(layers_, 1);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(new QLabel("Layer Color:", this));
    colorRow->addWidget(color_);
    colorRow->addStretch();
    auto* defaults = new QPushButton("Defaults", this);
    colorRow->addWidget(defaults);
    layout->addLayout(colorRow);
    connect(defaults, &QPushButton::clicked, this, &CDecodePreferencesPage::Defaults);
    connect(selector_, &CFontSelector::FontChanged, this, [this] {
        RefreshLayers();
        SetModified();
    });
    connect(layers_, &QListWidget::currentRowChanged, this, [this](int row) {
        color_->SetColor(row >= 0 && row < kLayerCount ? colors_[static_cast<std::size_t>(row)] : 0);
    });
    connect(color_, &CColorButton::ColorChosen, this, [this](StoredColor color) {
        const int row = layers_->currentRow();
        if (row >= 0 && row < kLayerCount) {
            colors_[static_cast<std::size_t>(row)] = color;
        }
        RefreshLayers();
        SetModified();
    });
}

void CDecodePreferencesPage::Load() {
    colors_ = prefs_.colors;
    selector_->Init(ToQString(prefs_.font), prefs_.fontSize);
    RefreshLayers();
    if (layers_->currentRow() < 0) {
        layers_->setCurrentRow(0);
    }
}

void CDecodePreferencesPage::RefreshLayers() {
    const int kept = layers_->currentRow();
    const QSignalBlocker blocker(layers_);
    layers_->clear();
    for (int layer = 0; layer < kLayerCount; ++layer) {
        auto* item = new QListWidgetItem(QStringLiteral("Decode Layer %1").arg(layer), layers_);
        item->setForeground(ToQColor(colors_[static_cast<std::size_t>(layer)]));
        item->setFont(selector_->GetFont());
    }
    layers_->setCurrentRow(kept);
    color_->SetDocumentColors({colors_.begin(), colors_.end()});
    color_->SetColor(kept >= 0 ? colors_[static_cast<std::size_t>(kept)] : 0);
}

void CDecodePreferencesPage::Defaults() {
    prefs_.SetDefaults();
    Load();
    SetModified();
}

void CDecodePreferencesPage::Commit() {
    prefs_.font = selector_->GetName().toStdString();
    prefs_.fontSize = selector_->GetSize();
    prefs_.colors = colors_;
    prefs_.Save();
    if (host_.decodePrefsChanged) {
        host_.decodePrefsChanged();
    }
}

int PreviewValue(const QString& text) {
    return static_cast<int>(std::max<std::int64_t>(1, ReadDecimal(text)));
}

CLadderPreferencesPage::CLadderPreferencesPage(CLadderControlPrefs& prefs, PreferencesHost host,
                                               QWidget* parent)
    : CSettingsPage("Ladder", help::LadderPreferences, parent),
      prefs_(prefs),
      host_(std::move(host)),
      names_(new QFontComboBox(this)),
      sizes_(new QComboBox(this)),
      selector_(new CFontSelector(names_, sizes_, this)),
      spacing_(new QLineEdit(this)),
      arrow_(new QLineEdit(this)),
      sample_(new COrlLadderCtrl(this)) {
    names_->setObjectName("LadderFont");
    sizes_->setObjectName("LadderFontSize");
    spacing_->setObjectName("LadderSpacing");
    arrow_->setObjectName("ArrowSize");
    sample_->setObjectName("SampleLadder");
    auto* form = new QFormLayout;
    form->addRow("Font:", names_);
    form->addRow("Font Size:", sizes_);
    form->addRow("Address Spacing:", spacing_);
    form->addRow("Arrow Head Size:", arrow_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(sample_, 1);
    auto* defaults = new QPushButton("Defaults", this);
    layout->addLayout(DefaultsRow(defaults));
    sample_->setMinimumHeight(140);

    const int first = sample_->AddNode();
    sample_->SetNodeLabel(first, "10.0.0.1");
    const int second = sample_->AddNode();
    sample_->SetNodeLabel(second, "10.0.0.2");
    const QDateTime now = QDateTime::currentDateTime();
    const int milliseconds = now.time().msec();
    sample_->AddEvent("Send", first, second, {}, {now.toSecsSinceEpoch(), milliseconds, 0});
    sample_->AddEvent("Receive", second, first, {}, {now.toSecsSinceEpoch(), milliseconds + 500, 0});

    bindings_.BindNumber(
        spacing_, [this] { return prefs_.ladderSpacing; },
        [this](std::int64_t value) { prefs_.ladderSpacing = static_cast<int>(value); },
        CLadderControlPrefs::kNarrowestSpacing, CLadderControlPrefs::kWidestSpacing, "Address Spacing");
    bindings_.BindNumber(
        arrow_, [this] { return prefs_.arrowSize; },
        [this](std::int64_t value) { prefs_.arrowSize = static_cast<int>(value); }, 1, 20, "Arrow Head Size");
    connect(selector_, &CFontSelector::FontChanged, this, [this] {
        sample_->SetDisplayFont(selector_->GetName(), selector_->GetSize());
        if (ready_) {
            SetModified();
        }
    });
    connect(spacing_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (ready_) {
            sample_->SetColumnWidth(PreviewValue(text));
            spacingEdited_ = true;
            SetModified();
        }
    });
    connect(arrow_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (ready_) {
            sample_->SetArrowScale(static_cast<float>(PreviewValue(text)));
            SetModified();
        }
    });
    connect(defaults, &QPushButton::clicked, this, &CLadderPreferencesPage::Defaults);
}

void CLadderPreferencesPage::Load() {
    ready_ = false;
    spacingEdited_ = false;
    selector_->Init(ToQString(prefs_.font), prefs_.fontSize);
    bindings_.Show();
    ready_ = true;
    sample_->SetDisplayFont(selector_->GetName(), selector_->GetSize());
    sample_->SetColumnWidth(PreviewValue(spacing_->text()));
    sample_->SetArrowScale(static_cast<float>(PreviewValue(arrow_->text())));
}

void CLadderPreferencesPage::Defaults() {
    prefs_.SetDefaults();
    Load();
    SetModified();
}

bool CLadderPreferencesPage::Validate() {
    return !WasShown() || bindings_.Check(this);
}

void CLadderPreferencesPage::Commit() {
    bindings_.Store();
    if (spacingEdited_) {
        prefs_.ChooseSpacing();
    }
    prefs_.font = selector_->GetName().toStdString();
    prefs_.fontSize = selector_->GetSize();
    prefs_.Save();
    if (host_.ladderPrefsChanged) {
        host_.ladderPrefsChanged();
    }
}

CCallPreferencesPage::CCallPreferencesPage(CCallListPrefs& prefs, PreferencesHost host, QWidget* parent)
    : CSettingsPage("Call", help::CallPreferences, parent),
      prefs_(prefs),
      host_(std::move(host)),
      showEnd_(new QCheckBox("Show RTP End", this)),
      showFill_(new QCheckBox("Show RTP Fill", this)),
      startColor_(new CColorButton("RTP Start Color", this)),
      endColor_(new CColorButton("RTP End Color", this)),
      fillColor_(new CColorButton("RTP Fill Color", this)) {
    auto* searchWindow = new QLineEdit(this);
    searchWindow->setObjectName("CallSearchWindow");
    auto* mergeTime = new QLineEdit(this);
    mergeTime->setObjectName("DTMFMergeTime");
    auto* mergeDigits = new QLineEdit(this);
    mergeDigits->setObjectName("DTMFMergeDigits");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow("Associated Call Search Window (s):", searchWindow);
    layout->addLayout(form);
    auto* rtp = new QGroupBox("RTP", this);
    auto* grid = new QGridLayout(rtp);
    grid->addWidget(startColor_, 0, 1);
    grid->addWidget(showEnd_, 1, 0);
    grid->addWidget(endColor_, 1, 1);
    grid->addWidget(showFill_, 2, 0);
    grid->addWidget(fillColor_, 2, 1);
    grid->setColumnStretch(2, 1);
    layout->addWidget(rtp);
    auto* dtmf = new QGroupBox("DTMF Merge", this);
    auto* dtmfForm = new QFormLayout(dtmf);
    dtmfForm->addRow("Maximum Time (ms):", mergeTime);
    dtmfForm->addRow("Maximum Digits:", mergeDigits);
    layout->addWidget(dtmf);
    layout->addStretch();
    auto* defaults = new QPushButton("Defaults", this);
    layout->addLayout(DefaultsRow(defaults));

    constexpr std::int64_t kLargest = 32767;
    bindings_.BindNumber(
        searchWindow, [this] { return prefs_.callSearchWindow; },
        [this](std::int64_t value) { prefs_.callSearchWindow = static_cast<std::uint32_t>(value); }, 0,
        kLargest, "Associated Call Search Window");
    bindings_.BindNumber(
        mergeTime, [this] { return prefs_.dtmfMergeTime; },
        [this](std::int64_t value) { prefs_.dtmfMergeTime = static_cast<std::uint32_t>(value); }, 0, kLargest,
        "Maximum Time");
    bindings_.BindNumber(
        mergeDigits, [this] { return prefs_.dtmfMergeDigits; },
        [this](std::int64_t value) { prefs_.dtmfMergeDigits = static_cast<std::uint32_t>(value); }, 0,
        kLargest, "Maximum Digits");
    bindings_.Bind(
        showEnd_, [this] { return prefs_.groupShowEnd; }, [this](bool on) { prefs_.groupShowEnd = on; });
    bindings_.Bind(
        showFill_, [this] { return prefs_.groupShowFill; }, [this](bool on) { prefs_.groupShowFill = on; });

    // A fill band is shown only together with the end marker.
    connect(showFill_, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked) {
            showEnd_->setChecked(true);
        }
        SetModified();
    });
    connect(showEnd_, &QCheckBox::clicked, this, [this](bool checked) {
        if (!checked) {
            showFill_->setChecked(false);
        }
        SetModified();
    });
    for (auto* button : {startColor_, endColor_, fillColor_}) {
        connect(button, &CColorButton::ColorChosen, this, [this] { SetModified(); });
    }
    connect(defaults, &QPushButton::clicked, this, &CCallPreferencesPage::Defaults);
}

void CCallPreferencesPage::Load() {
    Show();
}

void CCallPreferencesPage::Show() {
    bindings_.Show();
    startColor_->SetColor(prefs_.groupStartColor);
    endColor_->SetColor(prefs_.groupEndColor);
    fillColor_->SetColor(prefs_.groupFillColor);
}

void CCallPreferencesPage::Defaults() {
    // The group's other settings go back to their defaults too, except the R-factor type, which is the
    // E-model's.
    prefs_.SetDefaults();
    Show();
    SetModified();
}

bool CCallPreferencesPage::Validate() {
    return !WasShown() || bindings_.Check(this);
}

void CCallPreferencesPage::Commit() {
    bindings_.Store();
    prefs_.groupStartColor = startColor_->GetColor();
    prefs_.groupEndColor = endColor_->GetColor();
    prefs_.groupFillColor = fillColor_->GetColor();
    prefs_.Save();
    if (host_.callPrefsChanged) {
        host_.callPrefsChanged();
    }
}

}  // namespace tamsor
