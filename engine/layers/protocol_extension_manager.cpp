#include "engine/layers/protocol_extension_manager.h"

#include <dlfcn.h>

#include <algorithm>

#include "engine/base/engine_host.h"
#include "engine/base/user_folders.h"
#include "engine/extension/extension_protocol.h"
#include "engine/extension/protocol_attribute.h"
#include "engine/extension/protocol_extension.h"
#include "engine/layers/built_in_protocol.h"

namespace tamsor {

namespace fs = std::filesystem;

namespace {

// The loader has no error numbers; this is the shell's for a name that is not found.
constexpr int kSymbolNotFound = 127;

void Report(const std::string& text) {
    CEngineHost::Current().ShowMessage(text);
}

void ReportUnusableExtension(const std::string& origin) {
    Report("Fatal error trying to retrieve protocols and set application parameters\nin dll: " + origin);
}

std::vector<fs::path> FindLibraries(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error); entry != fs::directory_iterator();
         entry.increment(error)) {
        if (entry->path().extension() == ".so" && !entry->is_directory(error)) {
            files.push_back(entry->path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A symbol that is missing adds the loader's reason to `reasons`, one a line.
template <class Function>
Function FindFunction(void* library, const char* name, std::string& reasons) {
    ::dlerror();
    auto* function = reinterpret_cast<Function>(::dlsym(library, name));
    if (!function) {
        const char* reason = ::dlerror();
        reasons += std::string("\n") + (reason ? reason : name);
    }
    return function;
}

}  // namespace

void CProtocolExtensionManager::LibraryCloser::operator()(void* library) const {
    ::dlclose(library);
}

CProtocolExtensionManager& CProtocolExtensionManager::Instance() {
    // Never destroyed: layers that other singletons release at exit still call into the libraries.
    static auto* const manager = new CProtocolExtensionManager;
    return *manager;
}

fs::path CProtocolExtensionManager::DefaultFolder() {
    return ProgramFolder() / "ProtocolExtensionDlls";
}

void CProtocolExtensionManager::CollectProtocols(const fs::path& folder) {
    for (const fs::path& file : FindLibraries(folder)) {
        try {
            LoadLibrary(file);
        } catch (...) {
            ReportUnusableExtension(file);
        }
    }
}

void CProtocolExtensionManager::LoadLibrary(const std::string& path) {
    Library library(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
    if (!library) {
        Report("Failed to load dll: " + path);
        return;
    }
    // A link to a loaded library gives the same handle, and would list its protocols twice.
    if (std::find(libraries_.begin(), libraries_.end(), library) != libraries_.end()) {
        return;
    }
    std::string reasons;
    const auto getVersion = FindFunction<GetProtocolExtensionVersionFunction>(
        library.get(), kGetProtocolExtensionVersionSymbol, reasons);
    const auto getInterface =
        FindFunction<GetDllInterfaceFunction>(library.get(), kGetDllInterfaceSymbol, reasons);
    if (!getVersion || !getInterface) {
        Report("Error: " + std::to_string(kSymbolNotFound) +
               ", retrieving funtion pointer(s) from dll: " + path + reasons + "\nUnloading module.");
        return;
    }
    // Held from here on, because an exception that the library throws needs the library's code.
    libraries_.push_back(std::move(library));
    if (const std::int32_t version = getVersion(); version != kProtocolExtensionVersion) {
        libraries_.pop_back();
        Report("Error: Loaded unsupported dll interface version:\nFile: " + path +
               "\nVersion: " + std::to_string(version) + "\nTsq Supports version: " +
               std::to_string(kProtocolExtensionVersion) + "\nUnloading module.");
    } else if (CProtocolExtension* extension = getInterface()) {
        AddExtension(*extension, path);
    } else {
        ReportUnusableExtension(path);
    }
}

void CProtocolExtensionManager::AddExtension(CProtocolExtension& extension, const std::string& origin) {
    std::vector<CExtensionProtocol*> protocols;
    try {
        protocols = extension.GetProtocols();
        const ApplicationParameters parameters = CBuiltInProtocol::GetApplicationParameters();
        extension.SetApplicationParameters(&parameters);
    } catch (...) {
        ReportUnusableExtension(origin);
        return;
    }
    for (CExtensionProtocol* protocol : protocols) {
        if (protocol) {
            AddProtocol(*protocol, origin);
        }
    }
}

void CProtocolExtensionManager::AddProtocol(CExtensionProtocol& protocol, const std::string& origin) {
    try {
        ExtensionProtocolEntry entry{
            std::string(protocol.GetName()), protocol.GetAttributes(), {}, &protocol};
        protocol.GetDefaultPorts(entry.defaultPorts);
        allAttributes_.insert(allAttributes_.end(), entry.attributes.begin(), entry.attributes.end());
        entries_.push_back(std::move(entry));
    } catch (...) {
        Report("Fatal error trying to retrieve protocol properties\nfrom dll: " + origin);
    }
}

void CProtocolExtensionManager::Unload() {
    allAttributes_.clear();
    entries_.clear();
    libraries_.clear();
}

const ExtensionProtocolEntry* CProtocolExtensionManager::GetProtocol(int index) const {
    return index >= 0 && index < GetProtocolCount() ? &entries_[index] : nullptr;
}

int CProtocolExtensionManager::FindProtocolIndex(std::string_view name) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const ExtensionProtocolEntry& entry) { return entry.name == name; });
    return found != entries_.end() ? static_cast<int>(found - entries_.begin()) : -1;
}

CExtensionProtocol* CProtocolExtensionManager::FindProtocol(std::string_view name) const {
    const ExtensionProtocolEntry* entry = GetProtocol(FindProtocolIndex(name));
    return entry ? entry->protocol : nullptr;
}

int CProtocolExtensionManager::GetAttributeCountBefore(int entry) const {
    std::size_t count = 0;
    for (int i = 0; i < entry; ++i) {
        count += entries_.at(i).attributes.size();
    }
    return static_cast<int>(count);
}

const CProtocolAttribute* CProtocolExtensionManager::FindAttribute(std::string_view name) const {
    const auto found = std::find_if(allAttributes_.begin(), allAttributes_.end(),
                                    [&](const CProtocolAttribute* each) { return each->GetName() == name; });
    return found != allAttributes_.end() ? *found : nullptr;
}

void CProtocolExtensionManager::ResetStatistics() const {
    for (const ExtensionProtocolEntry& entry : entries_) {
        entry.protocol->ResetStatistics();
    }
}

}  // namespace tamsor
