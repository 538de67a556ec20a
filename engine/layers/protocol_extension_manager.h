// Loads the protocol-extension libraries and lists what they offer. Filled before other threads start and
// unloaded after they end; in between any thread reads it without a lock.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tamsor {

class CExtensionProtocol;
class CProtocolAttribute;
class CProtocolExtension;

struct ExtensionProtocolEntry {
    std::string name;
    std::vector<const CProtocolAttribute*> attributes;
    // "0:port" for UDP and "1:port" for TCP.
    std::vector<std::string> defaultPorts;
    CExtensionProtocol* protocol = nullptr;
};

class CProtocolExtensionManager {
public:
    // Empty until CollectProtocols is called.
    static CProtocolExtensionManager& Instance();

    // "ProtocolExtensionDlls" beside the program.
    static std::filesystem::path DefaultFolder();

    // Loads the folder's libraries in name order. A failure is shown to the user and costs one library.
    void CollectProtocols(const std::filesystem::path& folder = DefaultFolder());
    // Adds the protocols of an extension that is already in the process; `origin` names it in messages.
    void AddExtension(CProtocolExtension& extension, const std::string& origin);
    // Every layer, filter and port mapping that refers to an extension must be gone by now.
    void Unload();

    bool HasExtensionProtocols() const { return !entries_.empty(); }
    int GetProtocolCount() const { return static_cast<int>(entries_.size()); }
    const std::vector<ExtensionProtocolEntry>& GetProtocols() const { return entries_; }
    // Null when there is no such entry.
    const ExtensionProtocolEntry* GetProtocol(int index) const;
    // The index of the first entry of that name, or -1.
    int FindProtocolIndex(std::string_view name) const;
    CExtensionProtocol* FindProtocol(std::string_view name) const;

    // The attributes of every entry, entry after entry.
    const std::vector<const CProtocolAttribute*>& GetAllAttributes() const { return allAttributes_; }
    // Where an entry's attributes begin in that list. Throws std::out_of_range beyond the protocol count.
    int GetAttributeCountBefore(int entry) const;
    // The first attribute of that name, or null.
    const CProtocolAttribute* FindAttribute(std::string_view name) const;

    void ResetStatistics() const;

private:
    struct LibraryCloser {
        void operator()(void* library) const;
    };
    using Library = std::unique_ptr<void, LibraryCloser>;

    CProtocolExtensionManager() = default;

    void LoadLibrary(const std::string& path);
    void AddProtocol(CExtensionProtocol& protocol, const std::string& origin);

    std::vector<Library> libraries_;
    std::vector<ExtensionProtocolEntry> entries_;
    std::vector<const CProtocolAttribute*> allAttributes_;
};

}  // namespace tamsor
