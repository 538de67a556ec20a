#include "engine/base/file_utilities.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <random>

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
    draft_ = CreateUniqueFile(".saving", ".tmp", target_.parent_path());
    if (exists && !draft_.empty()) {
        ::chmod(draft_.c_str(), existing.st_mode & ACCESSPERMS);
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
}

bool CDraftFile::Commit() {
    const CDescriptor file(::open(draft_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!file.IsOpen() || ::fsync(file.Get()) != 0 || ::rename(draft_.c_str(), target_.c_str()) != 0) {
        return false;
    }
    draft_.clear();
    return true;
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
