#include "app/calls/media/stream_graphs_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/calls/media/echo_measurement_dlg.h"
#include "app/calls/media/stream_host.h"
#include "app/calls/media/stream_metrics_dlg.h"
#include "app/widgets/message_box.h"

namespace tamsor {
namespace {}  // namespace

CStreamGraphsDlg::CStreamGraphsDlg(IStreamHost* host, QWidget* parent, VoiceSinkFactory sinks)
    : QWidget(parent),
      host_(host),
      sheet_(new QTabWidget(this)),
      ivdPage_(new CStreamGraphPage(CStreamGraphPage::Kind::Ivd, host, nullptr, sinks)),
      waveformPage_(new CStreamGraphPage(CStreamGraphPage::Kind::Waveform, host, nullptr, sinks)) {
    sheet_->setTabPosition(QTabWidget::East);
    // Both tabs are read whole, however small the window: they set its least height.
    sheet_->tabBar()->setUsesScrollButtons(false);
    sheet_->addTab(ivdPage_, "SQS");
    sheet_->addTab(waveformPage_, "Waveform");
    sheet_->setCurrentIndex(0);
    // A page that shows has been laid out for the room it got, which may have taken it back to the top or
    // kept it from where the other page had scrolled to: the other page and the metrics column follow it.
    connect(sheet_, &QTabWidget::currentChanged, this, [this] {
        const auto* shown = static_cast<CStreamGraphPage*>(sheet_->currentWidget());
        CStreamGraphPage* other = shown == ivdPage_ ? waveformPage_ : ivdPage_;
        other->SetScrollPos(shown->GetScrollPos());
        LayOutPanels(-shown->GetScrollPos());
    });
    for (CStreamGraphPage* page : {ivdPage_, waveformPage_}) {
        CStreamGraphPage* other = page == ivdPage_ ? waveformPage_ : ivdPage_;
        connect(page, &CStreamGraphPage::Scrolled, this, [this, other](int position, int) {
            other->SetScrollPos(position);
            LayOutPanels(-position);
        });
        connect(page, &CStreamGraphPage::ResizeGraphsRequested, this, &CStreamGraphsDlg::ResizeGraphs);
        connect(page, &CStreamGraphPage::MoveGraphRequested, this, &CStreamGraphsDlg::MoveGraph);
        connect(page, &CStreamGraphPage::MeasureEchoRequested, this, &CStreamGraphsDlg::MeasureEcho);
    }
}

CStreamGraphsDlg::~CStreamGraphsDlg() {
    ClearGraphs();
}

void CStreamGraphsDlg::ClearGraphs() {
    ivdPage_->ClearGraphs();
    waveformPage_->ClearGraphs();
    for (CStreamMetricsDlg* panel : panels_) {
        delete panel;
    }
    panels_.clear();
    keys_.clear();
}

void CStreamGraphsDlg::PrepareGraphs(const std::vector<std::uint16_t>& keys) {
    keys_ = keys;
    for (std::size_t index = 0; index < keys.size(); ++index) {
        auto* panel = new CStreamMetricsDlg(host_, this);
        connect(panel, &CStreamMetricsDlg::ColumnResized, this, &CStreamGraphsDlg::SyncColumnWidths);
        panel->show();
        panels_.push_back(panel);
    }
    ivdPage_->AddGraphs(keys);
    waveformPage_->AddGraphs(keys);
}

CStreamMetricsDlg* CStreamGraphsDlg::FindPanel(std::uint16_t key) const {
    const auto found = std::ranges::find(keys_, key);
    const std::size_t index = static_cast<std::size_t>(found - keys_.begin());
    return index < panels_.size() ? panels_[index] : nullptr;
}

void CStreamGraphsDlg::ShowStreamStatistics(std::size_t index, const QString& label,
                                            const CRtpStreamStats* stats, const CJitterBuffer* emulator,
                                            std::uint32_t clockRate) {
    if (index < panels_.size()) {
        panels_[index]->ShowStatistics(label, stats, emulator, clockRate);
    }
    if (CStreamGraphWnd* window = ivdPage_->GetGraph(index)) {
        window->ShowIvdHistogram(label, stats);
    }
}

void CStreamGraphsDlg::LoadStreamWaveform(std::size_t index, const QString& label, const QString& pcmFile,
                                          CProgressWnd* progress) {
    if (CStreamGraphWnd* window = waveformPage_->GetGraph(index)) {
        window->LoadWaveform(label, pcmFile, progress);
    }
}

void CStreamGraphsDlg::ShowStreamMessage(std::size_t index, const QString& text) {
    if (CStreamGraphWnd* window = waveformPage_->GetGraph(index)) {
        window->ShowMessage(text);
    }
}

void CStreamGraphsDlg::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

QSize CStreamGraphsDlg::minimumSizeHint() const {
    return {PanelsWidth() + sheet_->minimumSizeHint().width(), sheet_->minimumSizeHint().height()};
}

int CStreamGraphsDlg::PanelsWidth() const {
    int width = 0;
    for (const CStreamMetricsDlg* panel : panels_) {
        width = std::max(width, panel->NeededWidth());
    }
    return width;
}

// A third of the width goes to the metrics, or what their texts need, while the graphs keep their room.
int CStreamGraphsDlg::ColumnWidth() const {
    const int needed = PanelsWidth();
    return std::min(std::max(width() / 3, needed),
                    std::max(needed, width() - sheet_->minimumSizeHint().width()));
}

void CStreamGraphsDlg::LayOut() {
    const int column = ColumnWidth();
    sheet_->setGeometry(column, 0, width() - column, height());
    // The tabs size only the page they show; the other one takes the same room now, since its rows, and the
    // metrics column beside them, are measured against it.
    const QWidget* shown = sheet_->currentWidget();
    for (CStreamGraphPage* page : {ivdPage_, waveformPage_}) {
        if (shown && page != shown) {
            page->setGeometry(shown->geometry());
        }
    }
    // A row of the three columns is as low as the taller of its two graphs allows.
    const int least = std::max(ivdPage_->TallestGraph(), waveformPage_->TallestGraph());
    for (CStreamGraphPage* page : {ivdPage_, waveformPage_}) {
        page->SetLeastRowHeight(least);
    }
    columnOffset_ = 0;
    LayOutPanels(0);
    ivdPage_->SetScrollPos(0);
    waveformPage_->SetScrollPos(0);
}

void CStreamGraphsDlg::LayOutPanels(int offset) {
    columnOffset_ = offset;
    const int column = ColumnWidth();
    // The pages lose the height of their tabs' frame; the column keeps in step with them.
    const int rowsHeight = ivdPage_->height() > 0 ? ivdPage_->height() : height();
    const GraphRowLayout layout =
        LayOutGraphRows(RowInputs(panels_, &CStreamMetricsDlg::GetTitleHeight), rowsHeight,
                        ivdPage_->GetGraphSize(), kGraphPageGap, ivdPage_->GetLeastRowHeight());
    for (std::size_t index = 0; index < panels_.size(); ++index) {
        panels_[index]->setGeometry(0, layout.rows[index].y + offset, column, layout.rows[index].height);
    }
}

void CStreamGraphsDlg::SyncColumnWidths(CStreamMetricsDlg* panel, int column, int width) {
    for (CStreamMetricsDlg* other : panels_) {
        if (other != panel) {
            other->SetColumnWidth(column, width);
        }
    }
}

CStreamGraphPage& CStreamGraphsDlg::PageOf(const CStreamGraphWnd* window) const {
    return window->parentWidget() == waveformPage_ ? *waveformPage_ : *ivdPage_;
}

void CStreamGraphsDlg::Rearrange(CStreamGraphPage& page, CStreamGraphPage::Move move, int index,
                                 std::optional<int> size) {
    if (size && *size > 0) {
        page.SetGraphSize(*size);
    }
    page.RearrangeGraphs(move, index);
}

void CStreamGraphsDlg::ResizeGraphs(CStreamGraphWnd* window) {
    CStreamGraphPage& page = PageOf(window);
    const auto& graphs = page.GetGraphs();
    const int index = static_cast<int>(std::ranges::find(graphs, window) - graphs.begin());
    const int count = static_cast<int>(graphs.size());
    CSizeGraphsDlg dialog(page.height() / std::max(count, 1), index, count,
                          host_ ? host_->GetHostWindow() : this);
    if (dialog.exec() != QDialog::Accepted || count <= 2) {
        return;
    }
    const int size = dialog.GetValue();
    for (CStreamGraphPage* each : {&page, &page == ivdPage_ ? waveformPage_ : ivdPage_}) {
        Rearrange(*each, dialog.GetMove(), index, size);
    }
    MoveRows(dialog.GetMove(), index);
}

void CStreamGraphsDlg::MoveGraph(CStreamGraphWnd* window, bool up) {
    CStreamGraphPage& page = PageOf(window);
    const auto& graphs = page.GetGraphs();
    const int index = static_cast<int>(std::ranges::find(graphs, window) - graphs.begin());
    if (graphs.size() <= 2) {
        return;
    }
    const CStreamGraphPage::Move move = up ? CStreamGraphPage::Move::Up : CStreamGraphPage::Move::Down;
    for (CStreamGraphPage* each : {ivdPage_, waveformPage_}) {
        Rearrange(*each, move, index, std::nullopt);
    }
    MoveRows(move, index);
}

void CStreamGraphsDlg::MoveRows(CStreamGraphPage::Move move, int index) {
    const int count = static_cast<int>(panels_.size());
    const int other = move == CStreamGraphPage::Move::Up ? index - 1 : index + 1;
    if (move != CStreamGraphPage::Move::None && index >= 0 && index < count && other >= 0 && other < count) {
        std::swap(panels_[static_cast<std::size_t>(index)], panels_[static_cast<std::size_t>(other)]);
        std::swap(keys_[static_cast<std::size_t>(index)], keys_[static_cast<std::size_t>(other)]);
    }
    LayOut();
}

void CStreamGraphsDlg::MeasureEcho() {
    std::vector<std::uint32_t> lengths;
    for (const CStreamGraphWnd* window : waveformPage_->GetGraphs()) {
        lengths.push_back(static_cast<std::uint32_t>(window->Graph().GetLengthInSec()));
    }
    CEchoMeasurementDlg dialog(waveformPage_->GetLabels(), lengths, *waveformPage_,
                               host_ ? host_->GetHostWindow() : this);
    dialog.exec();
}

void CStreamGraphsDlg::PrintStreamPage(QPainter& painter, const QRect& body, std::size_t index) const {
    const int third = body.height() / 3;
    const int rest = body.height() % 3;
    const QRect metrics(body.left(), body.top(), body.width(), third + rest);
    const QRect histogram(body.left(), metrics.bottom() + 1, body.width(), third);
    const QRect waveform(body.left(), histogram.bottom() + 1, body.width(), third);
    if (index < panels_.size()) {
        panels_[index]->PrintList(painter, metrics);
    }
    if (const CStreamGraphWnd* window = ivdPage_->GetGraph(index)) {
        window->PrintGraph(painter, histogram);
    }
    if (const CStreamGraphWnd* window = waveformPage_->GetGraph(index)) {
        window->PrintGraph(painter, waveform);
    }
}

CSizeGraphsDlg::CSizeGraphsDlg(int fitSize, int index, int count, QWidget* parent)
    : QDialog(parent),
      fitSize_(fitSize),
      value_(ReadGraphSize().value_or(fitSize)),
      edit_(new QLineEdit(QString::number(value_))),
      up_(new QRadioButton("Move Up")),
      down_(new QRadioButton("Move Down")),
      none_(new QRadioButton("Dont Move")) {
    setWindowTitle("Size Graphs");
    edit_->setValidator(new QIntValidator(edit_));
    up_->setEnabled(index != 0);
    down_->setEnabled(index == 0 || index != count - 1);
    none_->setChecked(true);
    auto* fit = new QPushButton("Size To Fit");
    connect(fit, &QPushButton::clicked, this, [this] { edit_->setText(QString::number(fitSize_)); });

    auto* group = new QGroupBox;
    auto* choices = new QVBoxLayout(group);
    for (QRadioButton* button : {up_, down_, none_}) {
        choices->addWidget(button);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->addButton(fit, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSizeGraphsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout(this);
    form->addRow("Graph Size", edit_);
    form->addRow(group);
    form->addRow(buttons);
}

void CSizeGraphsDlg::accept() {
    const int value = edit_->text().toInt();
    if (!IsValidGraphSize(value, fitSize_)) {
        ShowWarning(this, QString("Valid graph size is between %1 and %2.").arg(fitSize_).arg(kMaxGraphSize));
        edit_->setText(QString::number(value_));
        return;
    }
    value_ = value;
    move_ = up_->isChecked()
                ? CStreamGraphPage::Move::Up
                : (down_->isChecked() ? CStreamGraphPage::Move::Down : CStreamGraphPage::Move::None);
    WriteGraphSize(value_);
    QDialog::accept();
}

}  // namespace tamsor
