#pragma once
// The data directory's one lock and commit record, for every program of
// the suite that replaces files in MORVADEX (the analysis its result files,
// the recording a diet record) and every one that reads them: each takes
// the lock, finishes what a stopped run left and replaces its files through
// the record, so that each reads the others' files wholly old or wholly
// new, and a kill leaves one of the two once the next of them has started.
// A record there may name the files of a user that these programs write,
// and remove only the day files a shorter diet record leaves behind.

#include <functional>
#include <string>
#include <string_view>

#include "runtime/files/file_set.h"
#include "suite/user_number.h"

namespace suite {

// The lock and the record of a replacement in progress (FileSet::GuardCommits,
// commit_record.h). Both names begin with "." and are longer than 8.3: no
// DOS name of the suite is one, and the disk programs never list or copy
// them. (The names are the analysis's, which held the lock first.)
inline constexpr std::string_view kDataDirectoryLock = "MORVADEX\\.dietscan.lock";
inline constexpr std::string_view kDataDirectoryCommitRecord = "MORVADEX\\.dietscan.commit";

// What a program says while it waits for the lock. Whoever holds it, a
// writer or a reader of the data directory, is another program of the
// suite.
inline constexpr std::string_view kWaitingForDataDirectory =
    "Another program of the suite is using MORVADEX.  Waiting for it to finish.";

// The analysis's result files (H, L, M, N) of any user's stem.
inline bool IsResultFileName(std::string_view name) {
  return IsUserFileName(name, {"H", "L", "M", "N"});
}

// A user's diet record files: G, F1 to F10 and E1 to E10 of a stem.
bool IsDietRecordFileName(std::string_view name);
// Its day files alone (F and E, days 1 to 10), which a record of fewer days
// leaves behind: the one kind of file a commit there removes.
bool IsDietRecordDayFile(std::string_view name);
// What a commit record of MORVADEX may name: the result files and the diet
// record files of any user.
bool IsDataDirectoryFile(std::string_view name);

// FileSet::GuardCommits and FileSet::GuardReads of the data directory: its
// lock, its record, the files a record may name and those it may remove.
// `on_wait` tells that another run holds the lock.
void GuardDataDirectory(rt::FileSet& set, const std::function<void()>& on_wait);
rt::FileSet::ReadGuard GuardDataDirectoryReads(rt::FileSet& set,
                                               const std::function<void()>& on_wait,
                                               std::string* why);

}  // namespace suite
