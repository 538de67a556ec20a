#include "bootservice/service_unit.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace tamsor::boardboot {
namespace {

namespace fs = std::filesystem;

constexpr char kWantedBy[] = "multi-user.target";

fs::path UnitPath(const std::string& folder) {
    return fs::path(folder) / (std::string(kServiceName) + ".service");
}

fs::path WantsLink(const std::string& folder) {
    return fs::path(folder) / (std::string(kWantedBy) + ".wants") / (std::string(kServiceName) + ".service");
}

bool Writable(const std::string& folder) {
    return ::access(folder.c_str(), W_OK) == 0;
}

// systemd reads a quoted word with C escapes and expands "%" specifiers in it.
std::string QuotedCommand(const std::string& path) {
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '\\' || c == '"') {
            quoted += '\\';
        } else if (c == '%') {
            quoted += '%';
        }
        quoted += c;
    }
    return quoted + '"';
}

bool HasControlCharacters(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace

std::string UnitFolder() {
    const char* folder = std::getenv("BOARDBOOT_UNIT_DIR");
    return folder && *folder ? folder : kUnitFolder;
}

std::string UnitText(const std::string& programPath) {
    // The path stands quoted, so blanks in it do not split the command.
    return std::string("[Unit]\nDescription=") + kDisplayName +
           "\n\n[Service]\nType=simple\nExecStart=" + QuotedCommand(programPath) +
           "\nUser=root\nRestart=no\n\n[Install]\nWantedBy=" + kWantedBy + "\n";
}

UnitResult InstallService(const std::string& folder, const std::string& programPath) {
    if (!Writable(folder)) {
        return UnitResult::NoRights;
    }
    // A line break in the path would start a line of its own in the unit.
    if (programPath.empty() || HasControlCharacters(programPath)) {
        return UnitResult::CreateFailed;
    }
    // Written beside the unit and renamed, so a failure never leaves half a unit.
    const fs::path unit = UnitPath(folder);
    fs::path partial = unit;
    partial += ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file << UnitText(programPath);
        if (!file.flush()) {
            std::error_code ignored;
            fs::remove(partial, ignored);
            return UnitResult::CreateFailed;
        }
    }
    std::error_code error;
    fs::rename(partial, unit, error);
    if (error) {
        fs::remove(partial, error);
        return UnitResult::CreateFailed;
    }
    // What enabling the unit does: start it with the system.
    const fs::path link = WantsLink(folder);
    fs::create_directories(link.parent_path(), error);
    fs::remove(link, error);
    fs::create_symlink(unit, link, error);
    return error ? UnitResult::CreateFailed : UnitResult::Done;
}

UnitResult UninstallService(const std::string& folder) {
    if (!Writable(folder)) {
        return UnitResult::NoRights;
    }
    const fs::path unit = UnitPath(folder);
    std::error_code error;
    if (!fs::exists(fs::symlink_status(unit, error))) {
        return UnitResult::NotInstalled;
    }
    fs::remove(WantsLink(folder), error);
    return fs::remove(unit, error) && !error ? UnitResult::Done : UnitResult::DeleteFailed;
}

const char* UnitMessage(UnitResult result) {
    switch (result) {
    case UnitResult::NoRights:
        return "Unable to open the SCM.  Go log in as Admin";
    case UnitResult::CreateFailed:
        return "Unable to Create the service.";
    case UnitResult::NotInstalled:
        return "Unable to Open the service.";
    case UnitResult::DeleteFailed:
        return "Unable to Delete the service.";
    case UnitResult::Done:
        break;
    }
    return nullptr;
}

}  // namespace tamsor::boardboot
