#pragma once
// The data directory's one lock and commit record (suite/results_lock.h),
// for every program of the suite that replaces files in MORVADEX (the
// analysis its result files, the recording a diet record) and every one
// that reads them: each takes the lock, finishes what a stopped run left
// and replaces its files through the record, so that each reads the
// others' files wholly old or wholly new, and a kill leaves one of the two
// once the next of them has started. A record there may name the files of
// a user that these programs write, and remove only the day files a
// shorter diet record leaves behind.

#include <functional>
#include <string>
#include <string_view>

#include "runtime/files/files.h"
#include "suite/results_lock.h"

namespace suite {

// A user's diet record files: G, F1 to F10 and E1 to E10 of a stem.
bool IsDietRecordFileName(std::string_view name);
// Its day files alone (F and E, days 1 to 10), which a record of fewer days
// leaves behind: the one kind of file a commit there removes.
bool IsDietRecordDayFile(std::string_view name);
// What a commit record of MORVADEX may name: the result files and the diet
// record files of any user.
bool IsDataDirectoryFile(std::string_view name);

// Files::GuardCommits and Files::GuardReads of the data directory: its lock,
// its record, the files a record may name and those it may remove.
// `on_wait` tells that another run holds the lock.
void GuardDataDirectory(rt::Files& files, const std::function<void()>& on_wait);
rt::Files::ReadGuard GuardDataDirectoryReads(rt::Files& files, const std::function<void()>& on_wait,
                                             std::string* why);

}  // namespace suite
