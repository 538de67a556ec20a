// What the frame list costs with a million rows: bytes a row, the time to jump to a row and to select
// one, and the time to sort by each column as a multiple of the load time, with every frame in memory
// and again with most of them spilled to the disk cache. Needs no screen.
//   frame_list_bench [FRAMES]
#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <cstdio>
#include <functional>
#include <random>

#include "app/settings/store/tsq_preference_manager.h"
#include "app/views/frame_list/frame_view.h"
#include "engine/capture/frame_database.h"
#include "tests/support/packets/pcap_writer.h"
#include "tests/support/packets/rtp_packets.h"
#include "tests/support/packets/sip_messages.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

constexpr std::uint32_t kDefaultFrames = 1'000'000;
// The upper limit for the second run. Short runs use a tenth of their frames instead, so that most
// frames are spilled there too.
constexpr std::uint32_t kSpilledInMemory = 50'000;
constexpr int kJumps = 25;

// Adds the blocks that malloc maps directly to those in its arenas. Large arrays, such as those of
// a list with a million rows, are usually mapped and would be missing from the first figure alone.
// The fields of mallinfo2 are wide enough for heaps beyond 4 GB.
double HeapBytes() {
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd);
}

double Milliseconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Calls between many phones, so that every column has many different values.
void WriteCapture(const std::filesystem::path& path, std::uint32_t frames) {
    test::PcapWriter writer(path);
    // A fixed seed, so every run with the same number of frames measures the same capture.
    std::mt19937 random(7);
    std::int64_t time = test::kCaptureStart;
    for (std::uint32_t frame = 0; frame < frames; ++frame) {
        const std::uint32_t phone = random() % 5000;
        // Keeps the last part of the address between 1 and 250: phone 1234 becomes 10.1.4.235. The
        // ports are even numbers from 20000 to 39998.
        const test::Host from("10.1." + std::to_string(phone / 250) + "." + std::to_string(phone % 250 + 1),
                              static_cast<std::uint16_t>(20000 + 2 * (random() % 10000)));
        const test::Host to("10.2.0." + std::to_string(random() % 250 + 1),
                            static_cast<std::uint16_t>(20000 + 2 * (random() % 10000)));
        test::RtpHeader header;
        // Wraps to 0 after 65,535, as RTP sequence numbers do.
        header.sequenceNumber = static_cast<std::uint16_t>(frame);
        header.timestamp = frame * 160;
        header.ssrc = phone;
        const test::Packet payload(20 + random() % 140, 0xD5);
        writer.Write(test::UdpFrame(from, to, test::RtpPacket(header, payload)), time);
        // Moves on by 1 to 40, so no two frames share a time and the capture is in order of time.
        time += 1 + random() % 40;
    }
}

// Times are in milliseconds. The sorts start with column 1, so sorts[0] belongs to column 1, and
// Report adds the one back.
struct Measured {
    double load = 0;
    double bytesPerRow = 0;
    double worstJump = 0;
    double worstSelect = 0;
    std::vector<double> sorts;
};

// Loads the capture into the shared database with the given number of frames held in memory, then
// jumps, selects and sorts in the same view. The steps build on each other: the sorts come last,
// so the jumps and selections run on the rows in load order.
Measured Measure(const std::filesystem::path& capture, std::uint32_t inMemory) {
    CFrameDatabase& database = CFrameDatabase::Instance();
    database.CreateStore(CFrameDatabase::kDefaultLimit, inMemory, CFrameDatabase::kDefaultLimit);
    thePreferences().memoryLimit.maxFrames = 0xFFFFFFFF;

    CFrameView view;
    view.resize(1400, 800);
    view.show();
    QApplication::processEvents();

    Measured measured;
    double rowBytes = 0;
    measured.load = Milliseconds([&] {
        if (database.ImportFile({&capture, 1}) != FileErrorCode::None) {
            std::fprintf(stderr, "cannot load %s\n", capture.c_str());
            std::exit(1);
        }
        const CLayerStore& store = database.GetStore();
        // Taken after the import, so the heap used by the import itself is not charged to the
        // rows.
        const double before = HeapBytes();
        FrameNumber mark = 0;
        const FrameRange frames = store.GetNewFrameRange(mark);
        std::int64_t previous = 0;
        for (FrameNumber number = frames.first; number != frames.end; ++number) {
            // A frame that the store cannot return is skipped and gets no row.
            if (const LayerHandle layer = store.GetFrame(number)) {
                const std::int64_t time = layer->GetTime().ToMicroseconds();
                const RowTimes times{static_cast<double>(time) / 1e6,
                                     static_cast<double>(previous ? time - previous : 0) / 1e6, 0};
                previous = time;
                layer->Visit([&](const CDecodeNode& node) {
                    view.AddFrame(number, node, times);
                    return VisitResult::Continue;
                });
            }
        }
        view.UpdateItemCount(static_cast<int>(frames.end - frames.first));
        // Read before the repaint, so memory used for painting does not count as row memory.
        rowBytes = HeapBytes() - before;
        view.repaint();
    });
    const int rows = view.GetItemCount();
    measured.bytesPerRow = rowBytes / rows;

    std::mt19937 random(11);
    for (int jump = 0; jump < kJumps; ++jump) {
        const int row = static_cast<int>(random() % rows);
        // Keeps the slowest of the jumps, not the average. The repaint belongs to the timed work,
        // since a jump is finished only when the new rows are drawn.
        measured.worstJump = std::max(measured.worstJump, Milliseconds([&] {
                                          view.verticalScrollBar()->setValue(row);
                                          view.repaint();
                                      }));
        measured.worstSelect = std::max(measured.worstSelect, Milliseconds([&] {
                                            view.SelectRow(row + 3, {.show = true});
                                            view.repaint();
                                        }));
    }
    for (int column = 1; column < kFrameColumnCount; ++column) {
        // Each sort starts from the order the previous column left, so changing the order of the
        // columns can change the times.
        measured.sorts.push_back(Milliseconds([&] {
            view.SortByColumn(static_cast<FrameColumn>(column));
            view.repaint();
        }));
    }
    return measured;
}

void Report(const char* name, const Measured& measured) {
    std::printf("%s: load %.0f ms, %.1f bytes a row, worst jump %.1f ms, worst select %.1f ms\n", name,
                measured.load, measured.bytesPerRow, measured.worstJump, measured.worstSelect);
    std::printf("  sort / load:");
    double worst = 0;
    for (std::size_t column = 0; column < measured.sorts.size(); ++column) {
        // Dividing by the load time of the same run makes the results of fast and slow machines
        // easier to compare.
        const double ratio = measured.sorts[column] / measured.load;
        worst = std::max(worst, ratio);
        std::printf(" %s %.2f",
                    CFrameRowFormatter().GetTitle(static_cast<FrameColumn>(column + 1)).substr(0, 8).c_str(),
                    ratio);
    }
    // The last three figures are already divided by their bounds, so 1 is the limit: a worst jump
    // of 25 ms prints 0.50. The sort ratio is printed as it is, to be held against 3. The figures
    // do not affect the exit code.
    std::printf(
        "\n  worst sort / load %.2f (bound 3), jump / 50 ms %.2f, select / 50 ms %.2f, row / 100 bytes "
        "%.2f\n",
        worst, measured.worstJump / 50, measured.worstSelect / 50, measured.bytesPerRow / 100);
}

}  // namespace
}  // namespace tamsor

int main(int argc, char** argv) {
    using namespace tamsor;
    // Done before the application and the database are first used, so that neither picks up the
    // user's real folders.
    test::IsolateUserFolders();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::uint32_t frames = argc > 1 ? static_cast<std::uint32_t>(std::stoul(argv[1])) : kDefaultFrames;

    const test::TempFolder folder;
    const std::filesystem::path capture = folder / "frames.pcap";
    WriteCapture(capture, frames);
    std::printf("%u frames\n", frames);
    // The in-memory limit equals the store's own limit here, so memory can hold as many frames as
    // the store may keep.
    Report("in memory", Measure(capture, CFrameDatabase::kDefaultLimit));
    // A million frames leave 50,000 in memory, and 200,000 frames leave 20,000. Both runs read the
    // same file, so their figures can be compared.
    Report("spilled", Measure(capture, std::min(kSpilledInMemory, frames / 10)));
    CFrameDatabase::Instance().Shutdown();
    return 0;
}
