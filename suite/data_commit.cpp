#include "suite/data_commit.h"

#include "runtime/files/files.h"

namespace suite {

bool IsDietRecordDayFile(std::string_view name) {
  // A user's stem name is up to 8 characters, ".", and up to one more.
  const size_t point = name.rfind('.');
  if (point == std::string_view::npos || point == 0 || point > 8) return false;
  const std::string_view rest = name.substr(point + 1);
  const auto is_day_file = [](std::string_view letter_and_day) {
    if (letter_and_day.size() < 2) return false;
    const char letter = letter_and_day[0];
    if (letter != 'F' && letter != 'f' && letter != 'E' && letter != 'e') return false;
    const std::string_view day = letter_and_day.substr(1);
    return day == "10" || (day.size() == 1 && day[0] >= '1' && day[0] <= '9');
  };
  return is_day_file(rest) || (!rest.empty() && is_day_file(rest.substr(1)));
}

void GuardDataDirectory(rt::Files& files, const std::function<void()>& on_wait) {
  files.GuardCommits(kLockFile, kCommitRecord, on_wait, IsDietRecordDayFile);
}

}  // namespace suite
