// Whole-file reads and writes, and new files whose names nobody else holds. Any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tamsor {

// Nothing when the file is missing or cannot be read to its end.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// A file that is written under a temporary name beside its target and takes the target's place on
// Commit. Without that it is removed, and the target stays as it was.
class CDraftFile {
public:
    explicit CDraftFile(const std::filesystem::path& target);
    CDraftFile(const CDraftFile&) = delete;
    CDraftFile& operator=(const CDraftFile&) = delete;
    ~CDraftFile();

    // An empty file to write to; an empty path when the target cannot be created or replaced.
    const std::filesystem::path& GetPath() const { return draft_; }
    bool Commit();
    // Removes the draft now, so that a full disk has its room back before the user is told.
    void Discard();

private:
    void CreateLockedDraft();
    void Unlock();

    std::filesystem::path target_;
    std::filesystem::path draft_;
    // Holds a lock on the draft while it is written, so that nobody takes it for abandoned.
    int lock_ = -1;
};

// Removes the drafts in the folder that a save of this user left when it was killed before it ended.
// Every new draft clears its folder so.
void RemoveStaleDrafts(const std::filesystem::path& folder);

// The same for every folder in which an earlier run made drafts; at start.
void RemoveStaleDraftsOfEarlierRuns();

// Afterwards the file holds either all of the contents or what it held before, even after a crash.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents);

// Creates the empty file FOLDER/PREFIXhhhhSUFFIX, with four hexadecimal digits that no existing file has.
// The folder defaults to the private temporary folder. An empty path means failure; errno says why.
std::filesystem::path CreateUniqueFile(std::string_view prefix, std::string_view suffix,
                                       const std::filesystem::path& folder = {});

// Like CreateUniqueFile, named PREFIXhhhh_MM-DD-YYYY_HH-MM-SS.EXTENSION in local time. An empty prefix or
// extension gives an empty path.
std::filesystem::path MakeTimeStampedFileName(std::string_view prefix, std::string_view extension,
                                              const std::filesystem::path& folder = {});

}  // namespace tamsor
