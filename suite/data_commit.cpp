#include "suite/data_commit.h"

#include "suite/user_number.h"

namespace suite {

bool IsDietRecordDayFile(std::string_view name) {
  return IsUserFileName(name, {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10",
                               "E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8", "E9", "E10"});
}

bool IsDietRecordFileName(std::string_view name) {
  return IsUserFileName(name, {"G"}) || IsDietRecordDayFile(name);
}

bool IsDataDirectoryFile(std::string_view name) {
  return IsResultFileName(name) || IsDietRecordFileName(name);
}

void GuardDataDirectory(rt::FileSet& set, const std::function<void()>& on_wait) {
  set.GuardCommits(kDataDirectoryLock, kDataDirectoryCommitRecord, IsDataDirectoryFile, on_wait,
                   IsDietRecordDayFile);
}

rt::FileSet::ReadGuard GuardDataDirectoryReads(rt::FileSet& set,
                                               const std::function<void()>& on_wait,
                                               std::string* why) {
  return set.GuardReads(kDataDirectoryLock, kDataDirectoryCommitRecord, IsDataDirectoryFile,
                        on_wait, why, IsDietRecordDayFile);
}

}  // namespace suite
