// The program by which scripts/install-check proves an installed tree. It is installed beside the
// programs only as the component "install-check", and so finds the widget libraries as they do.
//   tamsor-install-check widgets FOLDER       shows the ladder, the graph and the about box, saves each
//                                             as a PNG in FOLDER; fails unless each drew something and
//                                             came from the library beside this program, and unless
//                                             the controls' factories are found there by name
//   tamsor-install-check boot-status SOCKET   prints the word that the boot service answers there
//   tamsor-install-check remember-loopback    chooses the loopback adapter as the dialog would, so that
//                                             the analyzer starts without asking
#include <dlfcn.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QLibrary>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "aboutbox/about_library.h"
#include "app/capture/adapter_list.h"
#include "controls/graph/graph_module.h"
#include "controls/graph/jw_graph_ctrl.h"
#include "controls/ladder/ladder_module.h"
#include "controls/ladder/orl_ladder_ctrl.h"
#include "libs/spantap/boot_status.h"

namespace tamsor {
namespace {

// Whether the library that holds ADDRESS is the file NAME in this program's folder.
bool ComesFromBeside(const void* address, const QString& name) {
    Dl_info info{};
    if (::dladdr(address, &info) == 0 || !info.dli_fname) {
        std::fprintf(stderr, "%s: not found in any loaded library\n", qPrintable(name));
        return false;
    }
    const QString loaded = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
    const QString expected =
        QFileInfo(QDir(QCoreApplication::applicationDirPath()).filePath(name)).canonicalFilePath();
    std::printf("%s: loaded from %s\n", qPrintable(name), qPrintable(loaded));
    return !expected.isEmpty() && loaded == expected;
}

// A widget that drew nothing is one colour almost from corner to corner. With a colour given, that colour
// must be among what it drew.
bool SavedWithContent(const QImage& image, const QDir& folder, const QString& name,
                      std::optional<QRgb> colour = {}) {
    image.save(folder.filePath(name + ".png"));
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ++counts[image.pixel(x, y) | 0xff000000];
        }
    }
    const qint64 total = qint64{image.width()} * image.height();
    qint64 commonest = 0;
    for (const qint64 count : counts) {
        commonest = std::max(commonest, count);
    }
    const qint64 drawn = total - commonest;
    const qint64 coloured = colour ? counts.value(*colour | 0xff000000) : 0;
    std::printf("%s: %lld of %lld pixels beside the background", qPrintable(name),
                static_cast<long long>(drawn), static_cast<long long>(total));
    if (colour) {
        std::printf(", %lld in the data colour", static_cast<long long>(coloured));
    }
    std::printf("\n");
    return total > 0 && drawn * 200 > total && (!colour || coloured > 0);
}

bool ShowLadder(const QDir& folder) {
    const std::unique_ptr<QWidget> widget(CreateOrlLadderCtrl(nullptr));
    auto* ladder = qobject_cast<COrlLadderCtrl*>(widget.get());
    if (!ladder) {
        return false;
    }
    for (const char* label : {"10.0.0.1", "proxy", "10.0.0.7"}) {
        ladder->SetNodeLabel(ladder->AddNode(), label);
    }
    const char* labels[] = {"INVITE", "INVITE", "180 Ringing", "180 Ringing", "200 OK", "200 OK"};
    const int legs[][2] = {{0, 1}, {1, 2}, {2, 1}, {1, 0}, {2, 1}, {1, 0}};
    for (int i = 0; i < 6; ++i) {
        ladder->AddEvent(labels[i], legs[i][0], legs[i][1], i);
    }
    ladder->resize(600, 400);
    ladder->show();
    QApplication::processEvents();
    return SavedWithContent(ladder->grab().toImage(), folder, "ladder");
}

bool ShowGraph(const QDir& folder) {
    const std::unique_ptr<QWidget> widget(CreateJwGraphCtrl(nullptr));
    auto* graph = qobject_cast<CJwGraphCtrl*>(widget.get());
    if (!graph) {
        return false;
    }
    graph->SetTitleText("Jitter distribution");
    graph->SetTicLimitsForQuad1Type(50, 40);
    graph->SetTicMarks({.countX = 10, .countY = 4, .labelEveryX = 2, .labelEveryY = 1});
    graph->SetGraphParams({.bars = true});
    for (int x = 0; x < 50; ++x) {
        graph->SetDataPointByX(0, x, (x * 7) % 40);
    }
    const QColor bars(0, 200, 255);
    graph->SetDataColor(0, bars);
    graph->resize(600, 300);
    graph->show();
    QApplication::processEvents();
    return SavedWithContent(graph->grab().toImage(), folder, "graph", bars.rgb());
}

// The about box is modal, so it is looked at and closed from the event loop that it runs.
bool ShowAboutBox(const QDir& folder) {
    bool drawn = false;
    bool seen = false;
    QTimer look;
    look.setInterval(100);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            seen = true;
            drawn = SavedWithContent(dialog->grab().toImage(), folder, "about");
            dialog->reject();
        }
    });
    look.start();
    QTimer::singleShot(10'000, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
        }
    });
    Obx_ShowAboutDialog({}, nullptr, "Checking an installed tree.", kSupportWebAddress, kSupportEmailAddress,
                        false);
    if (!seen) {
        std::fprintf(stderr, "about: no dialog was shown\n");
    }
    return drawn;
}

// A program that loads the library by name finds the factory that this one is linked to.
bool LoadsByName(const QString& name, const char* factory, const void* linked) {
    QLibrary library(QDir(QCoreApplication::applicationDirPath()).filePath(name));
    const auto found = reinterpret_cast<const void*>(library.resolve(factory));
    std::printf("%s: %s %s by name\n", qPrintable(name), factory, found == linked ? "found" : "NOT found");
    return found == linked;
}

int CheckWidgets(const QDir& folder) {
    // Every check runs, so that one report names all that is wrong.
    bool sound = ComesFromBeside(reinterpret_cast<const void*>(&CreateOrlLadderCtrl), "libOrlLadderCtrl.so");
    sound = ComesFromBeside(reinterpret_cast<const void*>(&CreateJwGraphCtrl), "libJwGraphCtrl.so") && sound;
    sound =
        ComesFromBeside(reinterpret_cast<const void*>(&Obx_ShowAboutDialog), "libVantrelAboutDialog.so") &&
        sound;
    sound = LoadsByName("libOrlLadderCtrl.so", "CreateOrlLadderCtrl",
                        reinterpret_cast<const void*>(&CreateOrlLadderCtrl)) &&
            sound;
    sound = LoadsByName("libJwGraphCtrl.so", "CreateJwGraphCtrl",
                        reinterpret_cast<const void*>(&CreateJwGraphCtrl)) &&
            sound;
    sound = ShowLadder(folder) && sound;
    sound = ShowGraph(folder) && sound;
    sound = ShowAboutBox(folder) && sound;
    return sound ? EXIT_SUCCESS : EXIT_FAILURE;
}

int RememberLoopback() {
    const std::vector<AdapterEntry> entries = BuildAdapterList(ListNetworkAdapters(), 0);
    for (std::size_t row = 0; row < entries.size() && row < 32; ++row) {
        if (entries[row].systemName == "lo") {
            return SaveAdapterSelection(std::uint32_t{1} << row) ? EXIT_SUCCESS : EXIT_FAILURE;
        }
    }
    std::fprintf(stderr, "libpcap lists no loopback adapter\n");
    return EXIT_FAILURE;
}

}  // namespace
}  // namespace tamsor

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "widgets" && argc == 3) {
        const QApplication application(argc, argv);
        const QDir folder(QString::fromLocal8Bit(argv[2]));
        return folder.mkpath(".") ? tamsor::CheckWidgets(folder) : EXIT_FAILURE;
    }
    if (command == "boot-status" && argc == 3) {
        std::printf("%u\n", tamsor::spantap::ReadBootStatus(argv[2], std::chrono::seconds(10)));
        return EXIT_SUCCESS;
    }
    if (command == "remember-loopback" && argc == 2) {
        const QCoreApplication application(argc, argv);
        return tamsor::RememberLoopback();
    }
    std::fprintf(stderr,
                 "Usage: tamsor-install-check widgets FOLDER | boot-status SOCKET | remember-loopback\n");
    return 2;
}
