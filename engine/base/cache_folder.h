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
        std::swap(parent_, other.parent_);
        std::swap(error_, other.error_);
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
    // The folder, or where it was to be made when that failed.
    const std::filesystem::path& GetLocation() const { return path_.empty() ? parent_ : path_; }
    // The errno of the last failed Create, or 0.
    int GetError() const { return error_; }

private:
    std::filesystem::path path_;
    std::filesystem::path parent_;
    int error_ = 0;
    int lock_ = -1;
};

}  // namespace tamsor
