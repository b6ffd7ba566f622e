#pragma once
// The lock under which the diet analysis replaces a user's four result
// files, and the record of a replacement in progress (Files::GuardCommits,
// commit_record.h). The analysis takes them to write the results; a reader
// of the results takes the same lock, so that it never reads a set half
// replaced. Both names begin with "." and are longer than 8.3: no DOS name
// of the suite is one, and the disk programs never list or copy them.

#include <string_view>

#include "suite/user_number.h"

namespace suite {

inline constexpr std::string_view kResultsLock = "MORVADEX\\.dietscan.lock";
inline constexpr std::string_view kResultsCommitRecord = "MORVADEX\\.dietscan.commit";

// The files the analysis replaces beside its commit record: the four result
// files (H, L, M, N) of any user's stem. A record naming anything else is
// refused, by the analysis and by a reader alike.
inline bool IsResultFileName(std::string_view name) {
  return IsUserFileName(name, {"H", "L", "M", "N"});
}

}  // namespace suite
