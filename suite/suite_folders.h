#pragma once
// The folders of the suite's directory, named once for every program: DOS
// names, found on the disk in any case.

#include <string_view>

namespace suite {

// The data directory: the diet records, the analysis's results, and the
// folder the disk programs back up below them.
inline constexpr std::string_view kDataDirectory = "MORVADEX";
// The food database: a folder for each block of food codes.
inline constexpr std::string_view kFoodDatabase = "aNEW#";
// The settings handed from program to program (the user number).
inline constexpr std::string_view kSettingsFolder = "tempstor";
// What the disk programs back up and restore.
inline constexpr std::string_view kCompactDirectory = "MORVADEX\\compact";

}  // namespace suite
