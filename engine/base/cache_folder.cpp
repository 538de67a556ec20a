/*
 * Creates a numbered folder for one owner, holds it by a lock, and clears away folders that nobody
 * holds. Create locks the parent, removes the abandoned folders, makes a new one and locks it
 * before it lets go of the parent. The lock lasts as long as the descriptor in lock_ is open, and
 * the system drops it when the process ends, even by a crash.
 */
#include "engine/base/cache_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

#include "engine/base/user_folders.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFolderPrefix = "$TsqFrameCache.";

// The descriptor that holds the lock, or -1.
int LockFolder(const fs::path& folder, int operation) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0 && ::flock(descriptor, operation) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

void RemoveAbandonedFolders(const fs::path& parent) {
    std::error_code error;
    for (fs::directory_iterator entry(parent, error), end; !error && entry != end; entry.increment(error)) {
        if (!entry->path().filename().native().starts_with(kFolderPrefix)) {
            continue;
        }
        // A folder in use fails at once instead of waiting for its owner. Locks of separately
        // opened descriptors exclude each other within one process too, so this program's other
        // folders are spared.
        if (const int lock = LockFolder(entry->path(), LOCK_EX | LOCK_NB); lock >= 0) {
            std::error_code ignored;
            fs::remove_all(entry->path(), ignored);
            ::close(lock);
        }
    }
}

// Empty when the parent refuses new folders.
fs::path CreateFirstFreeFolder(const fs::path& parent) {
    for (unsigned number = 0;; ++number) {
        fs::path folder = parent / (std::string(kFolderPrefix) + std::to_string(number) + "$");
        // Testing and claiming are one step: with 0 and 1 taken, both fail with EEXIST and 2 is
        // made.
        if (::mkdir(folder.c_str(), S_IRWXU) == 0) {
            return folder;
        }
        if (errno != EEXIST) {
            return {};
        }
    }
}

}  // namespace

bool CCacheFolder::Create() {
    if (!path_.empty()) {
        return true;
    }
    parent_ = UserCacheFolder();
    error_ = 0;
    // UserCacheFolder does not say why it could not make the folder.
    if (std::error_code made; !fs::create_directories(parent_, made) && made) {
        error_ = made.value();
        return false;
    }
    // The parent's lock keeps others from taking the new folder for abandoned before it is locked.
    const int parentLock = LockFolder(parent_, LOCK_EX);
    RemoveAbandonedFolders(parent_);
    path_ = CreateFirstFreeFolder(parent_);
    // errno is read before LockFolder, whose own calls may overwrite it.
    error_ = path_.empty() ? errno : 0;
    lock_ = LockFolder(path_, LOCK_EX | LOCK_NB);
    if (parentLock >= 0) {
        ::close(parentLock);
    }
    return !path_.empty();
}

void CCacheFolder::Delete() {
    if (!path_.empty()) {
        std::error_code ignored;
        fs::remove_all(std::exchange(path_, {}), ignored);
    }
    if (lock_ >= 0) {
        ::close(std::exchange(lock_, -1));
    }
}

}  // namespace tamsor
