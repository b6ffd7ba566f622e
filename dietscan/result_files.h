#pragma once
// The four result files beside the diet records, one number text a line:
// H the meal averages, L the daily averages, M the day totals, N the day
// count. They replace the old four together or not at all, one run at a
// time per data directory (GuardResultFiles).

#include <string_view>

#include "dietscan/averages.h"
#include "suite/diet_record.h"
#include "dietscan/start_up.h"

namespace rt {
class Files;
}

namespace dietscan {

// The lock that lets one run at a time replace the results, the record of a
// replacement in progress, and what the screen says while another run holds
// the lock. Both names begin with "." and are longer than 8.3: no DOS name of
// the suite is one, and the disk programs never list or copy them.
inline constexpr std::string_view kLockFile = "MORVADEX\\.dietscan.lock";
inline constexpr std::string_view kCommitRecord = "MORVADEX\\.dietscan.commit";
inline constexpr std::string_view kWaitingForLock =
    "Another diet analysis is recording its results.  Waiting for it to finish.";

void WriteResultFiles(rt::Files& files, const UserNumber& user, const DietRecord& record,
                      const Averages& averages);

// The files the diet analysis replaces beside its commit record: the four
// result files (H, L, M, N) of any user's stem. A record naming anything
// else is refused.
bool IsResultFileName(std::string_view name);

}  // namespace dietscan
