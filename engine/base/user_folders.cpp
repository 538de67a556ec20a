#include "engine/base/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <string>

namespace tamsor {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCompanyFolder = "Vantrel";
constexpr std::string_view kProductFolder = "Tamsorix";

fs::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    std::array<char, 4096> buffer;
    passwd entry{};
    passwd* found = nullptr;
    ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
    return found ? found->pw_dir : "";
}

// The XDG rules ignore a variable that holds a relative path.
fs::path BaseFolder(const char* variable, std::string_view belowHome) {
    const char* value = std::getenv(variable);
    return value && *value == '/' ? fs::path(value) : HomeFolder() / belowHome;
}

fs::path Created(const fs::path& folder) {
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return folder;
}

fs::path CreatedPrivate(const fs::path& folder) {
    std::error_code ignored;
    fs::permissions(Created(folder), fs::perms::owner_all, ignored);
    return folder;
}

// Desktops name the folder, in the user's language, in a line XDG_DOCUMENTS_DIR="$HOME/Name".
fs::path ConfiguredDocumentsFolder() {
    constexpr std::string_view kAssignment = "XDG_DOCUMENTS_DIR=\"";
    constexpr std::string_view kHome = "$HOME";
    std::ifstream file(BaseFolder("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs");
    for (std::string line; std::getline(file, line);) {
        if (!line.starts_with(kAssignment)) {
            continue;
        }
        std::string value = line.substr(kAssignment.size());
        value = value.substr(0, value.rfind('"'));
        if (value.starts_with(kHome)) {
            value.replace(0, kHome.size(), HomeFolder().string());
        }
        while (value.size() > 1 && value.ends_with('/')) {
            value.pop_back();
        }
        return value;
    }
    return {};
}

}  // namespace

fs::path ProgramFolder() {
    std::error_code ignored;
    return fs::read_symlink("/proc/self/exe", ignored).parent_path();
}

fs::path UserConfigFolder() {
    return Created(BaseFolder("XDG_CONFIG_HOME", ".config") / kCompanyFolder);
}

fs::path UserCacheFolder() {
    return CreatedPrivate(BaseFolder("XDG_CACHE_HOME", ".cache") / kCompanyFolder / kProductFolder);
}

fs::path PrivateTempFolder() {
    return CreatedPrivate(UserCacheFolder() / "Temp");
}

std::optional<fs::path> GetMyDocumentsFolder(std::string_view subfolder) {
    fs::path folder = ConfiguredDocumentsFolder();
    if (!folder.is_absolute()) {
        folder = HomeFolder() / "Documents";
    }
    if (!folder.is_absolute()) {
        return std::nullopt;
    }
    return subfolder.empty() ? folder : Created(folder / subfolder);
}

}  // namespace tamsor
