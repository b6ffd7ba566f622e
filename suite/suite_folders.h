#pragma once
// The folders of the suite's directory, named once for every program: DOS
// names, found on the disk in any case.

#include <string_view>

namespace suite {

// The diet records, the analysis's results, and the data directory below.
inline constexpr std::string_view kDataFolder = "MORVADEX";
// The food database: a folder for each block of food codes.
inline constexpr std::string_view kFoodDatabase = "aNEW#";
// The settings handed from program to program (the user number).
inline constexpr std::string_view kSettingsFolder = "tempstor";
// What the disk programs back up and restore.
inline constexpr std::string_view kDataDirectory = "MORVADEX\\compact";

}  // namespace suite
