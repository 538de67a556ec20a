#include "app/calls/media/echo_measurement_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QToolButton>

#include "app/calls/media/stream_graph_page.h"
#include "app/widgets/help.h"
#include "app/widgets/message_box.h"
#include "app/widgets/wait_cursor.h"

namespace tamsor {
namespace {

constexpr char kNotANumber[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!@#$%^&*(){}[]:;?><";

struct Range {
    float low;
    float high;
};
constexpr Range kRlrRange{-5, 14};
constexpr Range kSlrRange{0, 18};
constexpr Range kThresholdRange{0, 100};

bool HoldsLetters(const QString& text) {
    return std::ranges::any_of(text, [](QChar c) { return QString(kNotANumber).contains(c); });
}

QString FormatTime(float seconds) {
    return QString::number(seconds, 'f', 2);
}

}  // namespace

QString ValidateEchoRequest(const EchoRequest& request) {
    QString message;
    const auto fail = [&message](const QString& text) { message += text + "\n"; };
    const QString incident =
        QString("The valid range for the incident signal is from 0 to %1").arg(FormatTime(request.length1));
    const QString echo =
        QString("The valid range for the echo signal is from 0 to %1").arg(FormatTime(request.length2));
    if (HoldsLetters(request.start1) || HoldsLetters(request.end1)) {
        fail(incident);
    }
    if (HoldsLetters(request.start2) || HoldsLetters(request.end2)) {
        fail(echo);
    }
    if (request.signal1 < 0 || request.signal2 < 0) {
        fail("Please select two graphs.");
    } else if (request.signal1 == request.signal2) {
        fail("Each graph selected must be different.");
    }
    const float start1 = request.start1.toFloat();
    const float end1 = request.end1.toFloat();
    const float start2 = request.start2.toFloat();
    const float end2 = request.end2.toFloat();
    if (start2 < 0 || end2 > request.length2) {
        fail(echo);
    }
    if (start1 < 0 || end1 > request.length1) {
        fail(incident);
    }
    if (start2 >= end2 || start1 >= end1) {
        fail("Start time must be less than end time.");
    }
    const CEchoMeasurement measurement = MakeEchoMeasurement(request);
    if (measurement.rlr < kRlrRange.low || measurement.rlr > kRlrRange.high) {
        fail("The Valid Range for Receive Loudness Rating is: -5 ... 14 ");
    }
    if (measurement.slr < kSlrRange.low || measurement.slr > kSlrRange.high) {
        fail("The Valid Range for Send Loudness Rating is: 0 ... 18 ");
    }
    if (measurement.threshold < kThresholdRange.low || measurement.threshold > kThresholdRange.high) {
        fail("The Valid Range for Threshold is: 0 ... 100 ");
    }
    return message;
}

CEchoMeasurement MakeEchoMeasurement(const EchoRequest& request) {
    CEchoMeasurement measurement;
    measurement.rlr = request.rlr.toFloat();
    measurement.slr = request.slr.toFloat();
    // A decimal text counts by its whole part.
    measurement.threshold = static_cast<int>(request.threshold.toDouble());
    return measurement;
}

QStringList DescribeEchoResult(const EchoResult& result, const QString& signal1, const QString& signal2) {
    // Signal 2 is measured first, so an exchange means that signal 1 was the louder.
    const QString& incident = result.swapped ? signal1 : signal2;
    const QString& echo = result.swapped ? signal2 : signal1;
    return {result.decibels == EchoResult::kFailed
                ? QString::fromUtf8(result.message.data(), result.message.size())
                : QString::asprintf("Echo:  %f dB", result.decibels),
            "", "Incident Signal: " + incident, "Echo Signal:     " + echo};
}

CEchoMeasurementDlg::CEchoMeasurementDlg(QStringList names, std::vector<std::uint32_t> lengths,
                                         CStreamGraphPage& page, QWidget* parent)
    : QDialog(parent),
      names_(std::move(names)),
      lengths_(std::move(lengths)),
      page_(page),
      signal1_(new QComboBox),
      signal2_(new QComboBox),
      start1_(new QLineEdit),
      end1_(new QLineEdit),
      start2_(new QLineEdit),
      end2_(new QLineEdit),
      results_(new QListWidget),
      parameters_(new QTableWidget(3, 2)) {
    setWindowTitle("Echo Measurment");
    for (QComboBox* selector : {signal1_, signal2_}) {
        selector->setEditable(true);
        selector->addItems(names_);
    }
    signal1_->setCurrentIndex(0);
    signal2_->setCurrentIndex(names_.size() > 1 ? 1 : 0);
    OnSignalChanged(1);
    OnSignalChanged(2);
    connect(signal1_, &QComboBox::currentIndexChanged, this, [this] { OnSignalChanged(1); });
    connect(signal2_, &QComboBox::currentIndexChanged, this, [this] { OnSignalChanged(2); });

    parameters_->setHorizontalHeaderLabels({"Parameter", "Value   "});
    parameters_->verticalHeader()->hide();
    const CEchoMeasurement defaults;
    const QString rows[3][2] = {{"RLR", QString::asprintf("%2.2f", defaults.rlr)},
                                {"SLR", QString::asprintf("%2.2f", defaults.slr)},
                                {"Threshold", QString::number(defaults.threshold)}};
    for (int row = 0; row < 3; ++row) {
        auto* label = new QTableWidgetItem(rows[row][0]);
        label->setFlags(label->flags() & ~Qt::ItemIsEditable);
        parameters_->setItem(row, 0, label);
        parameters_->setItem(row, 1, new QTableWidgetItem(rows[row][1]));
    }
    parameters_->resizeColumnsToContents();
    results_->setSelectionMode(QAbstractItemView::NoSelection);
    results_->setMinimumWidth(420);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Start Time (sec)"), 0, 1);
    grid->addWidget(new QLabel("End Time (sec)"), 0, 3);
    const auto addSignal = [&](int row, const QString& title, QComboBox* selector, QLineEdit* start,
                               QLineEdit* end, int which) {
        grid->addWidget(new QLabel(title), row, 0);
        grid->addWidget(selector, row + 1, 0);
        grid->addWidget(start, row + 1, 1);
        grid->addWidget(end, row + 1, 3);
        int column = 2;
        for (QLineEdit* field : {start, end}) {
            auto* steps = new QWidget;
            auto* stepLayout = new QVBoxLayout(steps);
            stepLayout->setContentsMargins(0, 0, 0, 0);
            stepLayout->setSpacing(0);
            for (const int delta : {1, -1}) {
                auto* button = new QToolButton;
                button->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
                button->setFixedSize(16, 10);
                connect(button, &QToolButton::clicked, this, [this, field, delta, which] {
                    Step(field, which == 1 ? GetRequest().length1 : GetRequest().length2, delta);
                });
                stepLayout->addWidget(button);
            }
            grid->addWidget(steps, row + 1, column);
            column += 2;
        }
    };
    addSignal(1, "Signal 1", signal1_, start1_, end1_, 1);
    addSignal(3, "Signal 2", signal2_, start2_, end2_, 2);

    auto* calculate = new QPushButton("Calculate");
    auto* help = new QPushButton("Help");
    auto* exit = new QPushButton("Exit");
    exit->setDefault(true);
    connect(calculate, &QPushButton::clicked, this, &CEchoMeasurementDlg::Calculate);
    const auto showHelp = [this] { ShowWindowHelp(*this, kHelpTopic); };
    connect(help, &QPushButton::clicked, this, showHelp);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, showHelp);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel("Results:"));
    right->addWidget(results_);
    right->addWidget(parameters_);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {calculate, help, exit}) {
        buttons->addWidget(button);
    }
    auto* left = new QVBoxLayout;
    left->addLayout(grid);
    left->addStretch();
    left->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);
}

void CEchoMeasurementDlg::OnSignalChanged(int which) {
    QComboBox* selector = which == 1 ? signal1_ : signal2_;
    const int index = selector->currentIndex();
    const float length = index >= 0 && static_cast<std::size_t>(index) < lengths_.size()
                             ? static_cast<float>(lengths_[static_cast<std::size_t>(index)])
                             : 0.0F;
    (which == 1 ? start1_ : start2_)->setText(FormatTime(0));
    (which == 1 ? end1_ : end2_)->setText(FormatTime(length));
}

void CEchoMeasurementDlg::Step(QLineEdit* field, float length, int delta) {
    field->setText(FormatTime(std::clamp(field->text().toFloat() + static_cast<float>(delta), 0.0F, length)));
}

EchoRequest CEchoMeasurementDlg::GetRequest() const {
    const auto lengthOf = [this](const QComboBox* selector) {
        const int index = selector->currentIndex();
        // A name typed into the selector picks nothing.
        const bool chosen = index >= 0 && selector->currentText() == selector->itemText(index);
        return std::pair(chosen ? index : -1,
                         chosen && static_cast<std::size_t>(index) < lengths_.size()
                             ? static_cast<float>(lengths_[static_cast<std::size_t>(index)])
                             : 0.0F);
    };
    const auto [signal1, length1] = lengthOf(signal1_);
    const auto [signal2, length2] = lengthOf(signal2_);
    return {start1_->text(),
            end1_->text(),
            start2_->text(),
            end2_->text(),
            length1,
            length2,
            signal1,
            signal2,
            parameters_->item(0, 1)->text(),
            parameters_->item(1, 1)->text(),
            parameters_->item(2, 1)->text()};
}

void CEchoMeasurementDlg::Calculate() {
    results_->clear();
    const EchoRequest request = GetRequest();
    if (const QString problems = ValidateEchoRequest(request); !problems.isEmpty()) {
        ShowWarning(this, problems);
        return;
    }
    const CWaitCursor wait;
    const auto [samples1, samples2] =
        page_.MeasureEchoPair(request.start1.toFloat(), request.end1.toFloat(), request.start2.toFloat(),
                              request.end2.toFloat(), request.signal1, request.signal2);
    const EchoResult result = MakeEchoMeasurement(request).Measure(samples2, samples1);
    results_->addItems(
        DescribeEchoResult(result, names_.value(request.signal1), names_.value(request.signal2)));
}

QStringList CEchoMeasurementDlg::GetResults() const {
    QStringList lines;
    for (int row = 0; row < results_->count(); ++row) {
        lines.push_back(results_->item(row)->text());
    }
    return lines;
}

}  // namespace tamsor
