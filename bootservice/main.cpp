// Boardboot: boots the TDM boards at system start and serves the result to the analyzer.
//   Boardboot NoService   does the work in this process until it is ended
//   Boardboot Install     installs the systemd unit that runs it from system start-up
//   Boardboot UnInstall   removes that unit
// With no argument it serves as the unit's process, which only systemd starts.
#include <pthread.h>
#include <signal.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "bootservice/boot_service.h"
#include "bootservice/service_unit.h"
#include "libs/spantap/boot_status.h"

namespace {

using namespace tamsor::boardboot;

bool Is(const char* argument, const char* word) {
    return argument && ::strcasecmp(argument, word) == 0;
}

std::string ProgramPath() {
    std::error_code ignored;
    return std::filesystem::read_symlink("/proc/self/exe", ignored).string();
}

// Serves until SIGTERM or SIGINT; the signals are taken by this thread alone.
int Serve(bool asService) {
    sigset_t stopSignals;
    ::sigemptyset(&stopSignals);
    ::sigaddset(&stopSignals, SIGTERM);
    ::sigaddset(&stopSignals, SIGINT);
    ::pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    CBootService service(tamsor::spantap::BootStatusSocketPath());
    std::thread worker;
    try {
        worker = std::thread([&service] { service.Run(); });
    } catch (const std::system_error& error) {
        // Without its worker the service would only sleep: it stops, with the error, instead.
        DebugTrace("Cannot start the worker, error %ld\n", error.code().value());
        return EXIT_FAILURE;
    }
    int signal = 0;
    ::sigwait(&stopSignals, &signal);
    service.Stop();
    worker.join();
    if (asService) {
        DebugTrace("Leaving MyService \n", 0);
        DebugTrace("Returning the Main Thread \n", 0);
    }
    return EXIT_SUCCESS;
}

bool Report(UnitResult result) {
    if (const char* message = UnitMessage(result)) {
        std::printf("%s\n", message);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const char* command = argc > 1 ? argv[1] : nullptr;
    if (Is(command, "NoService")) {
        return Serve(false);
    }
    if (Is(command, "Install") && !Report(InstallService(UnitFolder(), ProgramPath()))) {
        return EXIT_FAILURE;
    }
    if (Is(command, "UnInstall") && !Report(UninstallService(UnitFolder()))) {
        return EXIT_FAILURE;
    }
    // systemd names each start of a unit; a program started by hand has no such name.
    if (!std::getenv("INVOCATION_ID")) {
        DebugTrace("StartServiceCtrlDispatcher error=%d\n", ENOTCONN);
        return Is(command, "Install") || Is(command, "UnInstall") ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    return Serve(true);
}
