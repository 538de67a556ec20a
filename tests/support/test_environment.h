// The surroundings of a test program: private user folders, scratch files and the real captures.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tamsor::test {

// A new empty folder, removed with its contents.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// While it lives, writing a file beyond that size fails as it does on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::size_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
};

// Points the home, settings, cache and runtime folders at a scratch folder for the rest of the process,
// and leaves the user's session bus alone.
void IsolateUserFolders();

// The folder that holds the built programs and libraries.
std::filesystem::path BinFolder();

// A file below the folder named by TAMSOR_CAPTURES; empty when there is no such folder.
std::filesystem::path RealCapture(std::string_view name);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, std::string_view contents);

}  // namespace tamsor::test

#define SKIP_WITHOUT_CAPTURES()                  \
    if (::tamsor::test::RealCapture("").empty()) \
    GTEST_SKIP() << "TAMSOR_CAPTURES names no folder of real captures"
