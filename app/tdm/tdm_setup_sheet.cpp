#include "app/tdm/tdm_setup_sheet.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/widgets/help.h"
#include "app/widgets/help_topics.h"
#include "app/widgets/message_box.h"
#include "engine/layers/tdm/span_names.h"
#include "libs/spantap/spantap.h"

namespace tamsor {
namespace {

struct Choice {
    const char* text;
    std::int32_t value;
};

constexpr Choice kT1LineCodes[] = {{"B8ZS", 0}, {"B7ZS", 1}, {"AMI", 2}};
constexpr Choice kT1Framings[] = {{"ESF", 0}, {"SLC96", 2}, {"SF", 3}};
constexpr Choice kE1LineCodes[] = {{"HDB3", 0}, {"AMI", 2}};
constexpr Choice kE1Framings[] = {{"CRC4", 0},     {"BASIC", 2},     {"FEBE_CAS", 3},
                                  {"CRC4-CAS", 4}, {"BASIC-CAS", 5}, {"DISABLED", 6}};
constexpr const char* kVariants[] = {"ANSI", "CCITT (ITU)", "JNTT", "CHINA"};
constexpr const char* kSpeeds[] = {"64 Kbps", "56 Kbps"};
constexpr std::uint32_t kT1Board = 1;
constexpr int kTdmSetupHelpContext = help::TdmSetup;

template <std::size_t N>
void Fill(QComboBox& box, const Choice (&choices)[N], std::int32_t selected) {
    for (const Choice& choice : choices) {
        box.addItem(choice.text, choice.value);
        if (choice.value == selected) {
            box.setCurrentIndex(box.count() - 1);
        }
    }
}

QString LabelOrDefault(int board, int span) {
    const QString name = QString::fromStdString(GetSpanName(board, span));
    return name.isEmpty() ? QString("Span %1").arg(QChar('A' + span)) : name;
}

}  // namespace

CTsqTDMSetupPage::CTsqTDMSetupPage(const TdmBoardConfig& config, QWidget* parent)
    : QWidget(parent), record_(config) {
    const bool t1 = record_.boardType == kT1Board;
    firstSlot_ = t1 ? 0 : 1;
    lastSlot_ = t1 ? 23 : 31;

    auto* protocolBox = new QGroupBox(tr("Protocol"), this);
    ss7_ = new QRadioButton(tr("SS7"), protocolBox);
    isdn_ = new QRadioButton(tr("ISDN"), protocolBox);
    qsig_ = new QRadioButton(tr("QSIG"), protocolBox);
    auto* group = new QButtonGroup(this);
    for (QRadioButton* button : {ss7_, isdn_, qsig_}) {
        group->addButton(button);
    }
    variant_ = new QComboBox(protocolBox);
    for (const char* variant : kVariants) {
        variant_->addItem(variant);
    }
    speed_ = new QComboBox(protocolBox);
    for (const char* speed : kSpeeds) {
        speed_->addItem(speed);
    }
    speed_->setCurrentIndex(record_.ss7LineSpeed < std::size(kSpeeds) ? static_cast<int>(record_.ss7LineSpeed)
                                                                      : 0);
    auto* protocolLayout = new QGridLayout(protocolBox);
    protocolLayout->addWidget(ss7_, 0, 0);
    protocolLayout->addWidget(variant_, 0, 1);
    protocolLayout->addWidget(new QLabel(tr("Line Speed"), protocolBox), 0, 2);
    protocolLayout->addWidget(speed_, 0, 3);
    protocolLayout->addWidget(isdn_, 1, 0);
    protocolLayout->addWidget(qsig_, 2, 0);

    auto* timeSlots = new QGroupBox(tr("Time Slots to Monitor (T1:0-23) (E1:1-31)"), this);
    spanA_ = new QLineEdit(FormatChannelList(record_.spanAChannels), timeSlots);
    spanB_ = new QLineEdit(FormatChannelList(record_.spanBChannels), timeSlots);
    labelHeader_ = new QLabel(tr("ISDN Node Label:"), timeSlots);
    labelA_ = new QLineEdit(LabelOrDefault(record_.board, 0), timeSlots);
    labelB_ = new QLineEdit(LabelOrDefault(record_.board, 1), timeSlots);
    auto* slotLayout = new QGridLayout(timeSlots);
    slotLayout->addWidget(labelHeader_, 0, 2);
    slotLayout->addWidget(new QLabel(tr("Span A:"), timeSlots), 1, 0);
    slotLayout->addWidget(spanA_, 1, 1);
    slotLayout->addWidget(labelA_, 1, 2);
    slotLayout->addWidget(new QLabel(tr("Span B:"), timeSlots), 2, 0);
    slotLayout->addWidget(spanB_, 2, 1);
    slotLayout->addWidget(labelB_, 2, 2);

    auto* line = new QGroupBox(tr("Line"), this);
    auto* maxChannels = new QLineEdit(QString::number(std::clamp(record_.maxChannels, 0, 255)), line);
    maxChannels->setReadOnly(true);
    framing_ = new QComboBox(line);
    lineCode_ = new QComboBox(line);
    if (t1) {
        Fill(*lineCode_, kT1LineCodes, record_.lineType);
        Fill(*framing_, kT1Framings, record_.frameType);
    } else {
        Fill(*lineCode_, kE1LineCodes, record_.lineType);
        Fill(*framing_, kE1Framings, record_.frameType);
    }
    auto* lineLayout = new QFormLayout(line);
    lineLayout->addRow(tr("Max No. of Channels"), maxChannels);
    lineLayout->addRow(tr("Framing:"), framing_);
    lineLayout->addRow(tr("Line Code:"), lineCode_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(protocolBox);
    layout->addWidget(timeSlots);
    layout->addWidget(line);
    layout->addStretch();

    const auto protocol = static_cast<TdmProtocol>(record_.protocol);
    const bool ss7 = record_.protocol >= 1 && record_.protocol <= 4;
    (ss7 ? ss7_ : protocol == TdmProtocol::Qsig ? qsig_ : isdn_)->setChecked(true);
    if (ss7) {
        variant_->setCurrentIndex(static_cast<int>(record_.protocol) - 1);
    }
    ShowProtocol(ss7);
    connect(ss7_, &QRadioButton::toggled, this, [this](bool checked) { ShowProtocol(checked); });
}

void CTsqTDMSetupPage::ShowProtocol(bool ss7) {
    variant_->setEnabled(ss7);
    speed_->setEnabled(ss7);
    for (QWidget* label : {static_cast<QWidget*>(labelHeader_), static_cast<QWidget*>(labelA_),
                           static_cast<QWidget*>(labelB_)}) {
        label->setEnabled(!ss7);
    }
}

QString CTsqTDMSetupPage::Title() const {
    const QString type = record_.boardType == 1 ? "T1" : record_.boardType == 2 ? "E1" : "Unknown Type";
    return QString("Board %1 (%2)").arg(record_.board).arg(type);
}

bool CTsqTDMSetupPage::ReadSlots(const QLineEdit& edit, std::vector<std::uint32_t>& timeSlots) {
    timeSlots = ParseChannelList(edit.text());
    for (const std::uint32_t slot : timeSlots) {
        if (slot < firstSlot_ || slot > lastSlot_) {
            Ask(this,
                {QString("Selected Time slots must be in the range %1..%2").arg(firstSlot_).arg(lastSlot_),
                 MessageIcon::Stop});
            return false;
        }
    }
    return true;
}

bool CTsqTDMSetupPage::OnKillActive() {
    std::vector<std::uint32_t> spanA;
    std::vector<std::uint32_t> spanB;
    if (!ReadSlots(*spanA_, spanA) || !ReadSlots(*spanB_, spanB)) {
        return false;
    }
    if (!ss7_->isChecked()) {
        const std::pair<QLineEdit*, const char*> labels[] = {
            {labelA_, "You must fill in a Span Label for Span A"},
            {labelB_, "You must fill in a Span Label for Span B"}};
        for (const auto& [edit, message] : labels) {
            if (edit->text().isEmpty()) {
                Ask(this, {message, MessageIcon::Stop});
                return false;
            }
        }
    }
    record_.spanAChannels = std::move(spanA);
    record_.spanBChannels = std::move(spanB);
    record_.lineType = lineCode_->currentData().toInt();
    record_.frameType = framing_->currentData().toInt();
    if (ss7_->isChecked()) {
        const int variant = variant_->currentIndex();
        record_.protocol = variant >= 1 && variant <= 3 ? static_cast<std::uint32_t>(variant) + 1 : 1;
    } else {
        record_.protocol =
            static_cast<std::uint32_t>(isdn_->isChecked() ? TdmProtocol::Isdn : TdmProtocol::Qsig);
        // Named only with OK: a cancelled sheet leaves the spans as they were.
        spanLabels_ = {labelA_->text().toStdString(), labelB_->text().toStdString()};
    }
    return true;
}

void CTsqTDMSetupPage::OnOK() {
    record_.lineType = lineCode_->currentData().toInt();
    record_.frameType = framing_->currentData().toInt();
    record_.ss7LineSpeed = static_cast<std::uint32_t>(std::max(0, speed_->currentIndex()));
    spantap::PSTNSetLineType(record_.board, record_.lineType);
    spantap::PSTNSetFrameType(record_.board, record_.frameType);
    if (spanLabels_) {
        for (int span = 0; span < kSpansPerBoard; ++span) {
            SetSpanName(record_.board, span, (*spanLabels_)[static_cast<std::size_t>(span)]);
        }
    }
}

CTDMSetupSheet::CTDMSetupSheet(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("TDM Board(s) Setup"));
    tabs_ = new QTabWidget(this);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTDMSetupSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTDMSetupSheet::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [this] { ShowWindowHelp(*this, kTdmSetupHelpContext); });
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            [this] { ShowWindowHelp(*this, kTdmSetupHelpContext); });
    connect(tabs_, &QTabWidget::currentChanged, this, &CTDMSetupSheet::OnPageChanged);
}

void CTDMSetupSheet::AddPage(CTsqTDMSetupPage* page) {
    pages_.push_back(page);
    tabs_->addTab(page, page->Title());
}

CTsqTDMSetupPage* CTDMSetupSheet::Page(int index) const {
    return index >= 0 && index < static_cast<int>(pages_.size()) ? pages_[static_cast<std::size_t>(index)]
                                                                 : nullptr;
}

std::vector<TdmBoardConfig> CTDMSetupSheet::Records() const {
    std::vector<TdmBoardConfig> records;
    for (const CTsqTDMSetupPage* page : pages_) {
        records.push_back(page->Record());
    }
    return records;
}

// The tab bar has switched already when it tells; the page that was left is shown again while it is
// checked, so that a refusal appears over the page it is about.
void CTDMSetupSheet::OnPageChanged(int index) {
    if (reverting_ || index == current_) {
        return;
    }
    if (CTsqTDMSetupPage* left = Page(current_)) {
        ShowPageQuietly(current_);
        if (!left->OnKillActive()) {
            return;
        }
        ShowPageQuietly(index);
    }
    current_ = index;
}

void CTDMSetupSheet::ShowPageQuietly(int index) {
    reverting_ = true;
    tabs_->setCurrentIndex(index);
    reverting_ = false;
}

void CTDMSetupSheet::accept() {
    if (CTsqTDMSetupPage* page = Page(tabs_->currentIndex()); page && !page->OnKillActive()) {
        return;
    }
    for (CTsqTDMSetupPage* page : pages_) {
        page->OnOK();
    }
    QDialog::accept();
}

}  // namespace tamsor
