// The private folder that holds the page files of one paged array, in the user's cache folder.
#pragma once

#include <filesystem>
#include <utility>

namespace tamsor {

// The folder is locked while it is in use. One that nobody locks was left by a program that crashed,
// and goes when the next folder is created.
class CCacheFolder {
public:
    CCacheFolder() = default;
    CCacheFolder(CCacheFolder&& other) noexcept { *this = std::move(other); }
    CCacheFolder& operator=(CCacheFolder&& other) noexcept {
        std::swap(path_, other.path_);
        std::swap(lock_, other.lock_);
        return *this;
    }
    ~CCacheFolder() { Delete(); }

    // True when the folder exists afterwards.
    bool Create();
    // Removes the folder with its files.
    void Delete();

    // Empty until the folder is created.
    const std::filesystem::path& GetPath() const { return path_; }

private:
    std::filesystem::path path_;
    int lock_ = -1;
};

}  // namespace tamsor
