/*
 * Runs the boot service against simulated boards, first inside the test process on a worker thread
 * and then as a spawned program, and reads the boot result back through its status socket. Service
 * and reader meet at a socket path in a temporary run folder that the fixture prepares. The
 * in-process tests keep one order: construct the service, call Run on a thread, look at the
 * socket, Stop, join. Installing the unit is tested on plain files in a temporary folder, while
 * the program test steers its children through environment variables they inherit.
 */
#include "bootservice/boot_service.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "bootservice/service_unit.h"
#include "libs/spantap/boot_status.h"
#include "libs/spantap/simulated_boards.h"
#include "tests/support/test_environment.h"

extern char** environ;

namespace tamsor::boardboot {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

class BootService : public testing::Test {
protected:
    // The mode is set in a second step because the umask may cut down what create_directory asks
    // for. The result is 0755: others can reach the socket but not write to the folder, which the
    // service insists on.
    BootService() {
        fs::create_directory(run_);
        fs::permissions(run_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    }
    // The driver is set through a free function and would outlive the fixture, so it is taken back
    // for the next test.
    ~BootService() override { spantap::SetBoardDriver(nullptr); }

    std::string Socket() const { return (run_ / spantap::kBootStatusSocketName).string(); }

    test::TempFolder folder_;
    // Built from folder_, which must therefore stay declared before it.
    fs::path run_ = folder_ / "run";
};

TEST_F(BootService, EveryProgramGetsTheBootResultAlsoWhenItAskedDuringTheBoot) {
    // The 5 given here is the result both reads below must return; the 300 ms leave time to look
    // at the service before its boot is over.
    spantap::SetBoardDriver(std::make_unique<spantap::CSimulatedBoards>(
        std::vector<spantap::SimulatedBoard>{{}}, 5, milliseconds(300)));
    CBootService service(Socket());
    std::thread worker([&] { service.Run(); });
    while (!fs::exists(Socket())) {
        std::this_thread::sleep_for(milliseconds(5));
    }
    EXPECT_FALSE(service.HasBooted()) << "the socket must be there before the boot ends";
    // This read starts while the boot still runs and has to wait for the result; the second one
    // asks when the result is already known.
    EXPECT_EQ(spantap::ReadBootStatus(Socket(), milliseconds(3000)), 5u);
    EXPECT_EQ(spantap::ReadBootStatus(Socket(), milliseconds(3000)), 5u);
    // Stop must come before join, because Run keeps the worker busy until then, and a thread still
    // joinable at its destruction ends the process.
    service.Stop();
    worker.join();
    EXPECT_FALSE(fs::exists(Socket()));
    EXPECT_EQ(spantap::ReadBootStatus(Socket(), milliseconds(100)), 0u) << "nobody serves: 0";
}

TEST_F(BootService, RefusesAFolderThatOthersMayWriteAndKeepsRunning) {
    fs::permissions(run_, fs::perms::all);
    CBootService service(Socket());
    // Capturing starts before the worker exists and ends after it has joined, so stderr is not
    // switched while the service may write to it.
    testing::internal::CaptureStderr();
    std::thread worker([&] { service.Run(); });
    // Long enough for more than one attempt, without which the single line counted below would
    // prove nothing.
    std::this_thread::sleep_for(milliseconds(1200));
    EXPECT_FALSE(fs::exists(Socket()));
    EXPECT_TRUE(service.IsRunning());
    service.Stop();
    worker.join();
    const std::string traces = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(traces.begin(), traces.end(), '\n'), 1) << "said once, though tried again:\n"
                                                                 << traces;
}

TEST(ServiceUnit, InstallsAndRemovesTheUnitThatStartsWithTheSystem) {
    const test::TempFolder folder;
    const std::string units = folder.Path().string();
    EXPECT_EQ(InstallService(units, "/opt/tamsor/bin/Boardboot"), UnitResult::Done);
    const std::string text = test::ReadFile(folder / "Boardboot.service");
    EXPECT_EQ(text, UnitText("/opt/tamsor/bin/Boardboot"));
    EXPECT_NE(text.find("Description=Vantrel Quandrel Boot Service\n"), std::string::npos);
    EXPECT_NE(text.find("ExecStart=\"/opt/tamsor/bin/Boardboot\"\n"), std::string::npos);
    // is_symlink looks at the link itself, so a link whose target is missing would pass as well.
    EXPECT_TRUE(fs::is_symlink(folder / "multi-user.target.wants" / "Boardboot.service"));

    EXPECT_EQ(UninstallService(units), UnitResult::Done);
    EXPECT_FALSE(fs::exists(folder / "Boardboot.service"));
    // Removing twice is told apart from success, and a units folder that does not exist gives a
    // third result with its own message.
    EXPECT_EQ(UninstallService(units), UnitResult::NotInstalled);
    EXPECT_STREQ(UnitMessage(UninstallService((folder / "none").string())),
                 "Unable to open the SCM.  Go log in as Admin");

    // Whatever the path holds, it stays one quoted word that names that path.
    EXPECT_NE(UnitText("/opt/100%/a \"b\"\\c").find("ExecStart=\"/opt/100%%/a \\\"b\\\"\\\\c\"\n"),
              std::string::npos);
    // A line break would end the ExecStart line and turn the rest of the path into a directive of
    // its own, so such a path is refused and no unit file is left behind.
    EXPECT_EQ(InstallService(units, "/opt/x\nExecStartPre=/bin/evil"), UnitResult::CreateFailed);
    EXPECT_FALSE(fs::exists(folder / "Boardboot.service"));
}

// Runs the program with one argument and the given environment on top of this one.
struct ProgramRun {
    // The raw wait status from pclose, not the exit code; it is 0 just when the program exited
    // with 0.
    int status = -1;
    std::string output;
};

// The arguments are joined with spaces and split again by the shell, so each has to be a plain
// word without blanks or quotes.
ProgramRun RunBoardboot(const std::vector<std::string>& arguments) {
    const std::string program = (test::BinFolder() / "Boardboot").string();
    std::string command = program;
    for (const std::string& argument : arguments) {
        command += " " + argument;
    }
    // popen hands over standard output alone, so error messages are sent the same way.
    command += " 2>&1";
    ProgramRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[256];
    // fgets takes at most 255 characters at a time; a longer line arrives in pieces and is joined
    // again here.
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        run.output += buffer;
    }
    run.status = ::pclose(pipe);
    return run;
}

TEST_F(BootService, ProgramServesInConsoleModeUntilTerminated) {
    test::WriteFile(folder_ / "boards.txt", "boot 5\nboard E1\n");
    ::setenv("TAMSOR_SIMULATED_BOARDS", (folder_ / "boards.txt").c_str(), 1);
    ::setenv("BOARDBOOT_RUN_DIR", run_.c_str(), 1);
    ::unsetenv("INVOCATION_ID");
    const std::string program = (test::BinFolder() / "Boardboot").string();
    // posix_spawn wants an array of non-const pointers that ends with a null pointer; by
    // convention the first one names the program.
    char* const arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>("noservice"), nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ), 0);
    // Gives up after 400 rounds of 10 ms, about 4 seconds, so a program that fails to start makes
    // the reads fail instead of hanging the test.
    for (int wait = 0; wait < 400 && !fs::exists(Socket()); ++wait) {
        std::this_thread::sleep_for(milliseconds(10));
    }
    EXPECT_EQ(spantap::ReadBootStatus(Socket(), milliseconds(3000)), 5u);
    EXPECT_EQ(spantap::ReadBootStatus(Socket(), milliseconds(3000)), 5u);
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    // WIFEXITED is false for a process killed by a signal, so the program has to catch SIGTERM and
    // leave by itself with 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(fs::exists(Socket()));

    // Words are compared without regard to case; a second argument is passed over.
    ::setenv("BOARDBOOT_UNIT_DIR", (folder_ / "no-such-folder").c_str(), 1);
    const ProgramRun install = RunBoardboot({"INSTALL", "extra"});
    EXPECT_NE(install.output.find("Unable to open the SCM.  Go log in as Admin\n"), std::string::npos);
    ::setenv("BOARDBOOT_UNIT_DIR", folder_.Path().c_str(), 1);
    const ProgramRun installed = RunBoardboot({"install"});
    EXPECT_TRUE(fs::exists(folder_ / "Boardboot.service")) << installed.output;
    EXPECT_NE(installed.output.find("StartServiceCtrlDispatcher error="), std::string::npos);
    RunBoardboot({"UnInstall"});
    EXPECT_FALSE(fs::exists(folder_ / "Boardboot.service"));

    const ProgramRun plain = RunBoardboot({});
    EXPECT_NE(plain.output.find("StartServiceCtrlDispatcher error="), std::string::npos);
    EXPECT_NE(plain.status, 0);
    // setenv changed the test process itself, so the variables are removed before other tests run.
    for (const char* variable : {"TAMSOR_SIMULATED_BOARDS", "BOARDBOOT_RUN_DIR", "BOARDBOOT_UNIT_DIR"}) {
        ::unsetenv(variable);
    }
}

}  // namespace
}  // namespace tamsor::boardboot
