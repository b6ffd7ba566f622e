#pragma once
// The data directory's one lock and commit record. Every program of the
// suite that replaces files in MORVADEX (the analysis its result files, the
// recording a diet record) takes the lock, finishes what a stopped run left
// and replaces its files through the record, so that each reads the other's
// files wholly old or wholly new, and a kill leaves one of the two once the
// next of them has started.

#include <functional>
#include <string_view>

namespace rt {
class Files;
}  // namespace rt

namespace suite {

// Both names begin with "." and are longer than 8.3: no DOS name of the
// suite is one, and the disk programs never list or copy them.
inline constexpr std::string_view kLockFile = "MORVADEX\\.dietscan.lock";
inline constexpr std::string_view kCommitRecord = "MORVADEX\\.dietscan.commit";

// Whether `name`, a file of MORVADEX, is a day file of a user's diet record
// (the stem's name, F or E, a day from 1 to 10: "12345678.9E10"), which a
// record of fewer days leaves behind: the one kind of file a commit there
// removes.
bool IsDietRecordDayFile(std::string_view name);

// Files::GuardCommits of the data directory: its lock, its record and the
// day files a commit may remove. `on_wait` tells that another run holds the
// lock.
void GuardDataDirectory(rt::Files& files, const std::function<void()>& on_wait);

}  // namespace suite
