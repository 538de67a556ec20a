/*
 * Hands out source ids and keeps the names that belong to them, in one registry for the process.
 * Every access to the registry takes its mutex, so no function here may call another one while it
 * holds the lock. Saving and loading share one table layout: a count, then an id, a length and the
 * name's bytes for each entry.
 */
#include "engine/capture/sources/source_names.h"

#include <mutex>
#include <random>

#include "engine/base/serial_file.h"

namespace tamsor {
namespace {

constexpr std::uint32_t kMaxNameLength = 1024;
constexpr std::uint32_t kMaxFirstId = 5000;

struct Registry {
    std::mutex mutex;
    SourceNames names;
    // A random start makes the ids of separate runs seldom collide when their files are merged.
    std::uint32_t nextId = std::random_device()() % kMaxFirstId + 1;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

// The counter moves past the id even if no name is ever added, so the next call gives another one.
std::uint32_t NextSourceId() {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    // A loaded file may have brought the id along.
    while (registry.names.contains(registry.nextId)) {
        ++registry.nextId;
    }
    return registry.nextId++;
}

void AddSourceName(std::uint32_t id, const std::string& name) {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    // Cutting the name to the limit keeps every saved entry within the length that LoadSourceNames
    // accepts.
    registry.names.try_emplace(id, name.substr(0, kMaxNameLength));
}

std::optional<std::string> LookupSourceName(std::uint32_t id) {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    const auto found = registry.names.find(id);
    // The name is copied under the lock, since a reference could dangle once the names are
    // cleared.
    return found != registry.names.end() ? std::optional(found->second) : std::nullopt;
}

void ClearSourceNames() {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    // The id counter stays, so ids given out earlier do not come round again.
    registry.names.clear();
}

void SaveSourceNames(CSerialFile& file) {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    file.WriteWord(static_cast<std::uint32_t>(registry.names.size()));
    for (const auto& [id, name] : registry.names) {
        file.WriteWord(id);
        file.WriteWord(static_cast<std::uint32_t>(name.size()));
        file.WriteBytes(name.data(), name.size());
    }
}

SourceNames LoadSourceNames(CSerialFile& file) {
    SourceNames names;
    // The check for failure ends the loop early when a damaged count promises far more entries
    // than the file has.
    for (std::uint32_t left = file.ReadWord(); left > 0 && !file.Failed(); --left) {
        const std::uint32_t id = file.ReadWord();
        const std::uint32_t length = file.ReadWord();
        // The length is checked before the string is allocated, so a damaged one cannot ask for
        // gigabytes.
        if (length > kMaxNameLength) {
            file.SetFailed();
            break;
        }
        std::string name(length, '\0');
        file.ReadBytes(name.data(), name.size());
        names.try_emplace(id, std::move(name));
    }
    return names;
}

}  // namespace tamsor
