/*
 * Keeps tests away from the user's own folders and lets them provoke failing writes. TempFolder
 * removes its folder and FileSizeLimit lifts its limit on destruction, whereas IsolateUserFolders
 * changes the environment for the rest of the process.
 */
#include "tests/support/test_environment.h"

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace tamsor::test {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::string name = fs::temp_directory_path() / "tamsor-test-XXXXXX";
    // mkdtemp replaces the X's in the string itself, so the name holds the real path afterwards.
    if (!::mkdtemp(name.data())) {
        throw std::system_error(errno, std::generic_category(), name);
    }
    path_ = name;
}

TempFolder::~TempFolder() {
    // The overload with an error code reports a failed removal there instead of throwing from a
    // destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

FileSizeLimit::FileSizeLimit(std::size_t bytes) {
    // By default this signal ends the process at the first write past the limit; ignored, it lets
    // the write fail with EFBIG. Only the soft limit is lowered, so that the destructor can raise
    // it again.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit = {bytes, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    const rlimit limit = {RLIM_INFINITY, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

void IsolateUserFolders() {
    // Static, so that the folders last until the program exits and a second call uses the same
    // ones.
    static const TempFolder root;
    for (const char* variable :
         {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        const fs::path folder = root / variable;
        fs::create_directory(folder);
        fs::permissions(folder, fs::perms::owner_all);
        ::setenv(variable, folder.c_str(), 1);
    }
    // The user's session bus would let a test take the running program's name.
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

fs::path BinFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

fs::path RealCapture(std::string_view name) {
    const char* folder = std::getenv("TAMSOR_CAPTURES");
    // An empty path means that there is no folder of captures; whether the named file exists is
    // left to the caller.
    return folder && fs::is_directory(folder) ? fs::path(folder) / name : fs::path();
}

std::string ReadFile(const fs::path& path) {
    std::ostringstream contents;
    // A file that can't be opened gives an empty string, just as an empty file does.
    contents << std::ifstream(path, std::ios::binary).rdbuf();
    return contents.str();
}

void WriteFile(const fs::path& path, std::string_view contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

}  // namespace tamsor::test
