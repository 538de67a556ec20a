#include "engine/base/file_utilities.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <utility>

#include "engine/base/user_folders.h"

namespace tamsor {

namespace fs = std::filesystem;

namespace {

class CDescriptor {
public:
    explicit CDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~CDescriptor() {
        if (IsOpen()) {
            ::close(descriptor_);
        }
    }
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;

    bool IsOpen() const { return descriptor_ >= 0; }
    int Get() const { return descriptor_; }

private:
    int descriptor_;
};

bool WriteAll(const CDescriptor& file, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t written = ::write(file.Get(), contents.data(), contents.size());
        if (written > 0) {
            contents.remove_prefix(static_cast<std::size_t>(written));
        } else if (written == 0 || errno != EINTR) {
            return false;
        }
    }
    return true;
}

constexpr std::string_view kDraftPrefix = ".saving";
constexpr std::string_view kDraftSuffix = ".tmp";
// As many as CreateUniqueFile gives.
constexpr std::size_t kDraftDigits = 4;
// The folders in which this user's saves have made drafts, one a line.
constexpr std::string_view kDraftFolderList = "draft folders";

bool IsHexDigit(char character) {
    return (character >= '0' && character <= '9') || (character >= 'A' && character <= 'F');
}

bool IsDraftName(std::string_view name) {
    if (name.size() != kDraftPrefix.size() + kDraftDigits + kDraftSuffix.size() ||
        !name.starts_with(kDraftPrefix) || !name.ends_with(kDraftSuffix)) {
        return false;
    }
    const std::string_view digits = name.substr(kDraftPrefix.size(), kDraftDigits);
    return std::all_of(digits.begin(), digits.end(), IsHexDigit);
}

// A draft is held by the save that writes it; one that nobody holds was left by a save that never ended.
bool RemoveIfAbandoned(const fs::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::getuid()) {
        return false;
    }
    const CDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    return file.IsOpen() && ::flock(file.Get(), LOCK_EX | LOCK_NB) == 0 && ::unlink(path.c_str()) == 0;
}

fs::path DraftFolderList() {
    return UserCacheFolder() / kDraftFolderList;
}

// For every draft, not once a run: the start of another session may have dropped the folder from the
// list since, and a save killed after that would leave its draft unlisted. The next start makes the list
// short again.
void RememberDraftFolder(const fs::path& folder) {
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    std::ofstream(DraftFolderList(), std::ios::app | std::ios::binary) << folder.native() + '\n';
}

}  // namespace

std::optional<std::string> ReadWholeFile(const fs::path& path) {
    const CDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.IsOpen()) {
        return std::nullopt;
    }
    std::string contents;
    std::array<char, 16384> block;
    for (;;) {
        const ssize_t count = ::read(file.Get(), block.data(), block.size());
        if (count == 0) {
            return contents;
        }
        if (count > 0) {
            contents.append(block.data(), static_cast<std::size_t>(count));
        } else if (errno != EINTR) {
            return std::nullopt;
        }
    }
}

CDraftFile::CDraftFile(const fs::path& target) {
    // Replacing a link would cut it from the file that the user means.
    std::error_code error;
    target_ = fs::weakly_canonical(fs::absolute(target, error), error);
    struct stat existing {};
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    if (error || (exists && (!S_ISREG(existing.st_mode) || ::access(target_.c_str(), W_OK) != 0))) {
        return;
    }
    RemoveStaleDrafts(target_.parent_path());
    CreateLockedDraft();
    if (draft_.empty()) {
        return;
    }
    RememberDraftFolder(target_.parent_path());
    if (exists) {
        ::chmod(draft_.c_str(), existing.st_mode & ACCESSPERMS);
    }
}

void CDraftFile::CreateLockedDraft() {
    // A sweep of the folder may take a new draft for abandoned before it is locked; then the path no
    // longer names the locked file, and another name is tried. A folder without locks (some network
    // folders) keeps its drafts unlocked, and no sweep can take them either.
    constexpr int kAttempts = 8;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        fs::path path = CreateUniqueFile(kDraftPrefix, kDraftSuffix, target_.parent_path());
        if (path.empty()) {
            return;
        }
        const int lock = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        const bool held = lock >= 0 && (::flock(lock, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK);
        struct stat locked {};
        struct stat named {};
        if (held && ::fstat(lock, &locked) == 0 && ::stat(path.c_str(), &named) == 0 &&
            locked.st_ino == named.st_ino && locked.st_dev == named.st_dev) {
            draft_ = std::move(path);
            lock_ = lock;
            return;
        }
        if (lock >= 0) {
            ::close(lock);
        }
    }
}

CDraftFile::~CDraftFile() {
    Discard();
}

void CDraftFile::Discard() {
    if (!draft_.empty()) {
        ::unlink(draft_.c_str());
        draft_.clear();
    }
    Unlock();
}

void CDraftFile::Unlock() {
    if (lock_ >= 0) {
        ::close(std::exchange(lock_, -1));
    }
}

bool CDraftFile::Commit() {
    const CDescriptor file(::open(draft_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!file.IsOpen() || ::fsync(file.Get()) != 0 || ::rename(draft_.c_str(), target_.c_str()) != 0) {
        return false;
    }
    draft_.clear();
    Unlock();
    return true;
}

void RemoveStaleDrafts(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        if (IsDraftName(entry->path().filename().native())) {
            RemoveIfAbandoned(entry->path());
        }
    }
}

void RemoveStaleDraftsOfEarlierRuns() {
    const fs::path list = DraftFolderList();
    std::set<fs::path> folders;
    {
        std::ifstream file(list, std::ios::binary);
        for (std::string line; std::getline(file, line);) {
            if (!line.empty()) {
                folders.insert(line);
            }
        }
    }
    std::string kept;
    for (const fs::path& folder : folders) {
        RemoveStaleDrafts(folder);
        // A draft that another running save holds is looked at again next time.
        std::error_code error;
        for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
             entry.increment(error)) {
            if (IsDraftName(entry->path().filename().native())) {
                kept += folder.native() + '\n';
                break;
            }
        }
    }
    std::ofstream(list, std::ios::trunc | std::ios::binary) << kept;
}

bool WriteFileAtomically(const fs::path& path, std::string_view contents) {
    CDraftFile draft(path);
    const CDescriptor file(::open(draft.GetPath().c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    return file.IsOpen() && WriteAll(file, contents) && draft.Commit();
}

fs::path CreateUniqueFile(std::string_view prefix, std::string_view suffix, const fs::path& folder) {
    constexpr unsigned kNameCount = 0x10000;
    const fs::path parent = folder.empty() ? PrivateTempFolder() : folder;
    const unsigned first = std::random_device()();
    for (unsigned attempt = 0; attempt < kNameCount; ++attempt) {
        std::array<char, 8> digits;
        std::snprintf(digits.data(), digits.size(), "%04X", (first + attempt) % kNameCount);
        // Appended as text, so that a prefix with a leading slash stays inside the folder.
        fs::path path = (parent / "").concat(prefix).concat(digits.data()).concat(suffix);
        if (CDescriptor(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, DEFFILEMODE))
                .IsOpen()) {
            return path;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    return {};
}

fs::path MakeTimeStampedFileName(std::string_view prefix, std::string_view extension,
                                 const fs::path& folder) {
    if (prefix.empty() || extension.empty()) {
        return {};
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::array<char, 64> stamp{};
    std::strftime(stamp.data(), stamp.size(), "_%m-%d-%Y_%H-%M-%S.", &local);
    return CreateUniqueFile(prefix, std::string(stamp.data()).append(extension), folder);
}

}  // namespace tamsor
