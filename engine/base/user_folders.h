// Where the program keeps the user's files. Any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tamsor {

// The folder of the running program, beside which its extension folders lie.
std::filesystem::path ProgramFolder();

// Holds the settings and the map files. Created when missing.
std::filesystem::path UserConfigFolder();

// Holds the frame caches. Created when missing, for the user alone.
std::filesystem::path UserCacheFolder();

// Stands in for the shared temporary folder, where other users could plant or read files.
std::filesystem::path PrivateTempFolder();

// The user's documents folder, or its subfolder, which is created. No trailing separator.
std::optional<std::filesystem::path> GetMyDocumentsFolder(std::string_view subfolder = {});

}  // namespace tamsor
