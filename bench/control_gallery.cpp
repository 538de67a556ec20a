// Draws the ladder and the graph in their usual states to PNG files, to a PDF at 600 dpi and, for the
// ladder, to EMF files, so that they can be looked at by eye and opened in other programs.
// Usage: control_gallery FOLDER
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>
#include <QtEndian>
#include <cmath>
#include <cstdio>

#include "controls/graph/jw_graph_ctrl.h"
#include "controls/ladder/emf_folder_dialog.h"
#include "controls/ladder/orl_ladder_ctrl.h"

namespace tamsor {
namespace {

// Used for both PDF files. The page rectangles below are in these dots, so 600 units are one inch.
constexpr int kPrinterDotsPerInch = 600;

void FillLadder(COrlLadderCtrl& ladder) {
    const QStringList nodes{"10.0.0.1:5060", "proxy.example.net", "10.0.0.7:5060", "gateway",
                            "PSTN",          "media server"};
    for (const QString& label : nodes) {
        ladder.SetNodeLabel(ladder.AddNode(), label);
    }
    ladder.SetNodeType(1, LadderNodeType::Hatched);
    ladder.SetNodeType(4, LadderNodeType::Solid);
    struct Step {
        const char* label;
        int origin;
        int destination;
    };
    const Step steps[] = {
        {"INVITE", 0, 1},      {"100 Trying", 1, 0},  {"INVITE", 1, 2}, {"100 Trying", 2, 1},
        {"Setup", 2, 3},       {"IAM", 3, 4},         {"ACM", 4, 3},    {"Alerting", 3, 2},
        {"180 Ringing", 2, 1}, {"180 Ringing", 1, 0}, {"ANM", 4, 3},    {"Connect", 3, 2},
        {"200 OK", 2, 1},      {"200 OK", 1, 0},      {"ACK", 0, 1},    {"ACK", 1, 2},
        {"RTP", 0, 5},         {"RTP", 5, 0},         {"BYE", 0, 1},    {"BYE", 1, 2},
        {"200 OK", 2, 1},      {"200 OK", 1, 0},      {"REL", 4, 3},    {"RLC", 3, 4},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        // Three events share each second: events 3, 4 and 5 fall on 1,700,000,001.
        const int seconds = 1'700'000'000 + static_cast<int>(i) / 3;
        // The microseconds grow by 37,001 an event, so event 4 has 148,004. The last one, event
        // 23, has 851,023, so the remainder starts to matter only from event 28 on. The third
        // value rises by 0.02 an event, to 0.46.
        ladder.AddEvent(steps[i].label, steps[i].origin, steps[i].destination, static_cast<int>(i),
                        {seconds, static_cast<int>(i * 37'001 % 1'000'000), 0.02 * static_cast<double>(i)});
    }
    // The numbers from here on are places in the table of steps: 0 is the first INVITE, 13 the 200
    // OK that reaches its sender, 16 and 17 the two RTP arrows, 18 the first BYE and 21 its 200 OK
    // at node 0. Adding a step before them means renumbering these calls.
    ladder.SetEventIsThick(0, true);
    ladder.SetEventIsThick(13, true);
    ladder.SetEventColor(13, QColor(0, 128, 0));
    ladder.SetEventColor(16, QColor(200, 0, 200));
    ladder.SetEventColor(17, QColor(200, 0, 200));
    ladder.AddEventPair(0, 13, QColor(255, 255, 160));
    ladder.AddEventPair(18, 21, QColor(190, 220, 255));
    ladder.FillEventPairs(true);
}

// Goes through the contents twice: once only to count the pages, then once for each page to draw
// it. Both passes need the same painter and target, or the count would not fit the pages drawn.
// Returns whether the painter could finish the document.
bool PrintLadder(const COrlLadderCtrl& ladder, const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(kPrinterDotsPerInch);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QPainter painter(&printer);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // Starts at 0, 0 and not at the page's own offset, because the painter's origin already lies
    // at the corner of the printable area.
    const QRect target(0, 0, page.width(), page.height());
    const int pages = ladder.PrintContents(painter, target, COrlLadderCtrl::PrintMode::CountPages);
    for (int number = 1; number <= pages; ++number) {
        // Opening the painter has begun the first page, so only later pages need a new one: three
        // pages take two calls.
        if (number > 1) {
            printer.newPage();
        }
        ladder.PrintContents(painter, target, COrlLadderCtrl::PrintMode::DrawPage, number);
    }
    std::printf("ladder: %d printed pages\n", pages);
    return painter.end();
}

// Takes all pictures from one ladder, so each state carries over to the next until it is changed:
// size, scroll position, palette and selected node. Moving a step changes the pictures after it.
void ShowLadder(const QDir& out) {
    COrlLadderCtrl ladder;
    FillLadder(ladder);
    ladder.resize(900, 560);
    ladder.show();
    // Lets the layout and resize events run before the picture is taken. The same call follows the
    // other changes of size or palette below.
    QApplication::processEvents();
    ladder.SelectNodeByLabel("gateway");
    ladder.grab().save(out.filePath("ladder.png"));

    // Scrolled so that arrows into hidden columns end in the margins, or become crosses there.
    ladder.resize(520, 560);
    QApplication::processEvents();
    ladder.SetScrollPos(LadderBar::Columns, 3);
    ladder.grab().save(out.filePath("ladder_scrolled.png"));

    // The time format belongs to the class and not to this ladder, so it is set back below, before
    // the PDF is printed.
    COrlLadderCtrl::SetTimeFormat(TimeFormat::DateAndTime);
    ladder.setPalette(QPalette(QColor(40, 40, 48)));
    ladder.resize(1100, 560);
    ladder.SetScrollPos(LadderBar::Columns, 0);
    QApplication::processEvents();
    ladder.grab().save(out.filePath("ladder_dark.png"));
    COrlLadderCtrl::SetTimeFormat(TimeFormat::Absolute);

    PrintLadder(ladder, out.filePath("ladder.pdf"));
    // Opened with show(), which returns at once, so nobody has to answer the dialog. Its limits
    // are the same as those given to WriteEMFFiles below, and the ladder's 24 events and 6 nodes
    // exceed both.
    EmfFolderDialog chooser({.events = 20, .nodes = 4}, nullptr);
    chooser.show();
    QApplication::processEvents();
    chooser.grab().save(out.filePath("ladder_emf_chooser.png"));
    chooser.hide();

    // The mouse rests on an arrow.
    ladder.setPalette(QPalette());
    QApplication::processEvents();
    const QPoint onArrow = ladder.HitItems().back().box.Center();
    // The event needs the position both within the viewport and on the screen. It is sent
    // directly, so the ladder has handled it when sendEvent returns and the picture can show the
    // result.
    QMouseEvent move(QEvent::MouseMove, onArrow, ladder.viewport()->mapToGlobal(onArrow), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(ladder.viewport(), &move);
    ladder.grab().save(out.filePath("ladder_hot.png"));

    const bool saved = ladder.WriteEMFFiles(out.filePath("emf"), {.events = 20, .nodes = 4});
    std::printf("ladder: EMF files %s\n", saved ? "written" : "NOT written");
}

// Writes raw 16-bit little-endian samples and returns the file's name. The caller owns the file
// and must keep it alive while the name is in use, because a QTemporaryFile deletes its file when
// destroyed.
QString WriteVoice(QTemporaryFile& file, int seconds) {
    const int count = seconds * kGraphSamplesPerSecond;
    std::vector<qint16> samples(count);
    for (int i = 0; i < count; ++i) {
        // Swells slowly between 0 and 1, so the drawn voice has loud and quiet stretches. The
        // product below stays within 9000 either way, well inside 16 bits.
        const double envelope = 0.5 + 0.5 * std::sin(i / 3000.0);
        samples[i] = static_cast<qint16>(9000 * envelope * std::sin(i / 7.0) * std::sin(i / 300.0));
    }
    // A temporary file gets its unique name only when it is opened, so this comes before
    // fileName().
    file.open();
    for (qint16& sample : samples) {
        sample = qToLittleEndian(sample);
    }
    file.write(reinterpret_cast<const char*>(samples.data()), qint64{count} * 2);
    // The file stays open here while the graph reads it by name, so buffered samples must reach it
    // first.
    file.flush();
    return file.fileName();
}

void FillWaveform(CJwGraphCtrl& graph, const QString& voice) {
    graph.SetTitleText("Forward stream 10.0.0.1:40000 -> 10.0.0.7:30000");
    graph.EnableTimeDisplay(true);
    graph.SetJitterOverTimeFlag(true);
    graph.SetJitterOverTimeColor(QColor(255, 255, 0));
    // Supplies the packet colours and jitter whenever the graph asks for them. It is connected
    // before the sound file is set, so that a request made during that call is answered too.
    QObject::connect(&graph, &CJwGraphCtrl::GetFrameProperties, &graph, [&graph] {
        // Without this, each further request would add another 300 packets to those already there.
        graph.ResetTransitionArrays();
        for (int packet = 0; packet < 300; ++packet) {
            graph.SetStateTransitionBoundary(packet * 160);
            // Packets 5, 42, 79 and so on are red, packets 9, 62, 115 and so on white, the rest
            // green. No packet below 300 meets both conditions.
            graph.SetFrameDataColor(packet % 37 == 5   ? QColor(255, 0, 0)
                                    : packet % 53 == 9 ? QColor(255, 255, 255)
                                                       : QColor(0, 255, 0));
            graph.SetJitterTransitionBoundary(packet * 160);
            // A sawtooth of 23 packets on a level that rises by 15 every 60 packets: packet 130
            // gives 20 + 15 + 30 = 65.
            graph.SetJitter(20 + packet % 23 + (packet / 60) * 15);
        }
    });
    graph.SetPCMFileExt(voice, 2, 16);
    graph.SetTicMarks({.countX = 0, .countY = 4, .labelEveryX = 1, .labelEveryY = 1});
    graph.AddControlButton(1, "Play");
    graph.AddControlButton(2, "Stop");
    graph.AddControlButton(3, "Zoom");
    graph.SetTrackLine(12000);
    graph.Select(CJwGraphCtrl::Unit::Samples, 20000, 26000);
    graph.AddAlignmentMark(32000, QColor(255, 0, 255), 0);
}

void FillHistogram(CJwGraphCtrl& graph) {
    graph.SetTitleText("Jitter distribution");
    graph.SetAxisLabelX("jitter (ms)");
    graph.SetAxisLabelY("packets");
    // Fixed sample text with line breaks and a tab to lay out. The figures are not worked out from
    // the points below.
    graph.SetDescText("Packets: 300\r\nMean jitter: 12.4 ms\r\nMaximum:\t41 ms");
    graph.SetTicLimitsForQuad1Type(50, 40);
    graph.SetTicMarks({.countX = 10, .countY = 4, .labelEveryX = 2, .labelEveryY = 1});
    graph.SetGraphParams({.bars = true});
    for (int x = 0; x < 50; ++x) {
        // A bell curve around x = 12, cut to whole numbers: 30 at the peak and 6 at x = 20. The
        // limit of 40 set above leaves room over the peak.
        graph.SetDataPointByX(0, x, static_cast<int>(30 * std::exp(-(x - 12) * (x - 12) / 40.0)));
    }
    graph.SetDataColor(0, QColor(0, 200, 255));
    graph.SetKeyText(0, "forward");
    graph.SetPacketsRecieved(300);
}

void FillLogarithmic(CJwGraphCtrl& graph) {
    graph.SetTitleText("Delay, logarithmic");
    graph.SetTicLimits64(400, 100000);
    graph.SetTicMarks({.countX = 8, .countY = 5, .labelEveryX = 1, .labelEveryY = 1});
    graph.SetGraphParams({.logY = true});
    graph.SetDrawYAxisPow10Tics(true);
    graph.SetHideXAxisEndTics(true);
    for (int x = 0; x < 400; ++x) {
        // The size grows from 10 at x = 0 through 562 at x = 200 to about 31,000 at x = 399, below
        // the limit of 100,000. Even x are negative and odd x positive, so the logarithmic axis
        // has to deal with both signs.
        graph.AddDataPoint64(0, x, static_cast<qint64>(std::pow(10, 1 + 3.5 * x / 400.0)) * (x % 2 ? 1 : -1));
    }
    graph.SetDataColor(0, QColor(255, 160, 0));
    graph.SetKeyText(0, "delay");
}

// Stacks the graphs on a single page in strips of equal height. The list must not be empty, since
// the page height is divided by its size.
bool PrintGraphs(const std::vector<CJwGraphCtrl*>& graphs, const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(kPrinterDotsPerInch);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QPainter painter(&printer);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const int height = page.height() / static_cast<int>(graphs.size());
    for (std::size_t i = 0; i < graphs.size(); ++i) {
        // Leaves 100 dots, a sixth of an inch, below each graph. On a page 6,000 dots high three
        // graphs get strips of 2,000 and are drawn 1,900 high.
        graphs[i]->PrintContents(painter, {0, static_cast<int>(i) * height, page.width(), height - 100});
    }
    return painter.end();
}

void ShowGraphs(const QDir& out) {
    // Declared before the waveform, so the sound file outlives the graph that uses it.
    QTemporaryFile voice;
    CJwGraphCtrl waveform;
    FillWaveform(waveform, WriteVoice(voice, 6));
    CJwGraphCtrl histogram;
    FillHistogram(histogram);
    CJwGraphCtrl logarithmic;
    FillLogarithmic(logarithmic);

    const std::pair<CJwGraphCtrl*, const char*> shots[] = {{&waveform, "graph_waveform.png"},
                                                           {&histogram, "graph_histogram.png"},
                                                           {&logarithmic, "graph_log.png"}};
    for (const auto& [graph, name] : shots) {
        graph->resize(900, 320);
        graph->show();
        QApplication::processEvents();
        graph->grab().save(out.filePath(name));
    }
    CJwGraphCtrl light;
    FillLogarithmic(light);
    light.SetBackColor(Qt::white);
    light.SetForeColor(Qt::black);
    light.AddDataPoint64(1, 0, 0);
    for (int x = 1; x < 400; ++x) {
        // Jumps about in multiples of 300 from 0 to 30,000. At x = 101, 202 and 303 it is 0 again,
        // so the logarithmic axis meets zeros within the curve and not just at its start.
        light.AddDataPoint64(1, x, (x * 37 % 101) * 300);
    }
    light.SetDataColor(1, QColor(0, 0, 255));
    light.SetKeyText(1, "second");
    light.resize(900, 320);
    light.show();
    QApplication::processEvents();
    light.grab().save(out.filePath("graph_light.png"));

    waveform.SetDisplayRange(8000, 8400);
    QApplication::processEvents();
    waveform.grab().save(out.filePath("graph_waveform_zoomed.png"));
    waveform.Restore();
    // Selects the same samples as FillWaveform did, so that the PDF is printed with this selection
    // after the zoom has been undone.
    waveform.Select(CJwGraphCtrl::Unit::Samples, 20000, 26000);
    PrintGraphs({&waveform, &histogram, &logarithmic}, out.filePath("graph.pdf"));
}

}  // namespace
}  // namespace tamsor

int main(int argc, char** argv) {
    // Comes before the check of the arguments because Qt removes its own options from argc and
    // argv. With "-platform offscreen FOLDER" only the folder is left to count.
    const QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Usage: control_gallery FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Creates missing parent folders as well, and succeeds if the folder is already there.
    if (!out.mkpath(".")) {
        std::fprintf(stderr, "Unable to create %s\n", argv[1]);
        return 1;
    }
    tamsor::ShowLadder(out);
    tamsor::ShowGraphs(out);
    return 0;
}
