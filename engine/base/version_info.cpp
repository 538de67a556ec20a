/*
 * Answers version queries from tables fixed at compile time. A lookup picks a module's row, by the
 * given name or by the running executable's path, and GetVersionStrings expands that row into name
 * and value pairs. CVersionInfo holds the pairs of its latest Open, which has to come before the
 * getters.
 */
#include "engine/base/version_info.h"

#include <algorithm>
#include <filesystem>

namespace tamsor {

namespace {

struct Module {
    std::string_view name;
    std::string_view product;
    std::string_view description;
};

constexpr Module kModules[] = {
    {"Tamsorix", "Tamsor", "Tamsor signalling and voice analyzer"},
    {"TsqViewer", "Tamsor Viewer", "Tamsor report viewer"},
    {"Boardboot", "Tamsor", "Tamsor TDM board boot service"},
    {"VantrelAboutDialog", "Tamsor", "About and support dialogs"},
};

// The macro has to expand to a comma-separated list: a fifth number, or one above 65535, does not
// compile, and a missing one becomes 0.
constexpr std::array<std::uint16_t, 4> kVersion = {TAMSOR_VERSION_NUMBERS};

// Directory and last extension are ignored and case counts: "/opt/TsqViewer.bin" finds
// "TsqViewer", "tsqviewer" finds nothing.
const Module* FindModule(const std::filesystem::path& file) {
    const auto found = std::find_if(std::begin(kModules), std::end(kModules),
                                    [&](const Module& module) { return file.stem() == module.name; });
    return found != std::end(kModules) ? found : nullptr;
}

// A renamed program is taken for the analyzer.
const Module* RunningProgram() {
    std::error_code ignored;
    // With the error code a failed read does not throw but gives an empty path, which matches no
    // row.
    const Module* module = FindModule(std::filesystem::read_symlink("/proc/self/exe", ignored));
    return module ? module : &kModules[0];
}

std::string VersionText() {
    std::string text;
    for (const std::uint16_t number : kVersion) {
        text += (text.empty() ? "" : ".") + std::to_string(number);
    }
    return text;
}

}  // namespace

std::vector<VersionString> GetVersionStrings(std::string_view module) {
    const Module* found = module.empty() ? RunningProgram() : FindModule(module);
    if (!found) {
        return {};
    }
    return {
        {"Comments", ""},
        {"CompanyName", "Vantrel"},
        {"FileDescription", std::string(found->description)},
        {"FileVersion", VersionText()},
        {"InternalName", std::string(found->name)},
        {"LegalCopyright", "Copyright (C) Vantrel"},
        {"LegalTrademarks", ""},
        {"OriginalFilename", std::string(found->name)},
        {"PrivateBuild", ""},
        {"ProductName", std::string(found->product)},
        {"ProductVersion", VersionText()},
        {"SpecialBuild", ""},
    };
}

bool CVersionInfo::Open(std::string_view module) {
    // A failed Open also drops the strings of the module opened before.
    strings_ = GetVersionStrings(module);
    return !strings_.empty();
}

std::string CVersionInfo::GetValue(std::string_view name) const {
    const auto found = std::find_if(strings_.begin(), strings_.end(),
                                    [&](const VersionString& string) { return string.name == name; });
    return found != strings_.end() ? found->value : std::string();
}

std::array<std::uint16_t, 4> CVersionInfo::GetFileVersion() const {
    // The strings only tell whether Open succeeded; the numbers are the same for each module, and
    // zeros without one.
    return strings_.empty() ? std::array<std::uint16_t, 4>() : kVersion;
}

}  // namespace tamsor
