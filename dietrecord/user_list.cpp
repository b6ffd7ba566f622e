#include "dietrecord/user_list.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "dietrecord/diet.h"
#include "runtime/files/dos_path.h"
#include "runtime/files/files.h"
#include "runtime/files/filesystem.h"
#include "runtime/base/failure.h"
#include "runtime/text/cp437.h"
#include "runtime/text/numbers.h"
#include "suite/suite_directory.h"
#include "suite/user_number.h"

namespace dietrecord {

namespace {

using Time = std::pair<std::int64_t, std::int64_t>;  // seconds, nanoseconds

// When the DOS path was last written; nothing when it is not there.
std::optional<Time> WrittenAt(rt::Files& files, const std::string& dos_path) {
  std::string host;
  rt::FileInfo info;
  if (rt::ResolveDosPath(files.fs(), files.root(), dos_path, &host) != 0 ||
      files.fs().Stat(host, &info) != 0) {
    return std::nullopt;
  }
  return Time{info.mtime, info.mtime_nsec};
}

// The users of the G files of MORVADEX: each stem's name without its full
// stop ("12345678.9G" is user 123456789, "42.G" user 42).
std::vector<std::string> UsersWithRecords(rt::Files& files) {
  std::string data;
  std::vector<rt::FileInfo> names;
  if (rt::ResolveDosPath(files.fs(), files.root(), suite::kDataDirectory, &data) != 0) return {};
  if (const int error = files.fs().ListNames(data, &names)) {
    rt::Fail("cannot list", std::string(suite::kDataDirectory), rt::CauseOf(error));
  }
  std::set<std::string> users;
  for (const rt::FileInfo& info : names) {
    if (info.is_directory || !suite::IsUserFileName(info.name, {"G"})) continue;
    std::string stem = info.name.substr(0, info.name.size() - 1);
    stem.erase(stem.find('.'), 1);
    users.insert(stem);
  }
  std::vector<std::string> sorted(users.begin(), users.end());
  std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
    return rt::TextValue(a) < rt::TextValue(b);
  });
  return sorted;
}

// "analysis newer than the record", "... older ..." or "no analysis".
std::string AnalysisState(rt::Files& files, const std::string& user, const Diet& diet) {
  const std::string stem = suite::UserFileStemOf(user);
  std::optional<Time> oldest_result;
  for (const char* letter : {"H", "L", "M", "N"}) {
    const std::optional<Time> at = WrittenAt(files, stem + letter);
    if (!at) return "no analysis";
    if (!oldest_result || *at < *oldest_result) oldest_result = at;
  }
  std::vector<std::string> record = {stem + "G"};
  for (int day = 1; day <= diet.days; ++day) {
    record.push_back(stem + "F" + std::to_string(day));
    record.push_back(stem + "E" + std::to_string(day));
  }
  for (const std::string& file : record) {
    const std::optional<Time> at = WrittenAt(files, file);
    if (at && *at > *oldest_result) return "analysis older than the record";
  }
  return "analysis newer than the record";
}

}  // namespace

std::string UserList(rt::Files& files) {
  std::string out;
  for (const std::string& user : UsersWithRecords(files)) {
    std::string told;
    try {
      // Each record is read through a Files of its own, so that one that
      // fails part way leaves no channel open for the next user's.
      rt::Files reader(files.fs(), files.root());
      const std::optional<Diet> diet = LoadDiet(reader, user);
      if (!diet) continue;  // gone since the listing
      const int entries = EntryCount(*diet);
      told = std::to_string(diet->days) + (diet->days == 1 ? " day, " : " days, ") +
             std::to_string(entries) + (entries == 1 ? " entry, " : " entries, ") +
             AnalysisState(files, user, *diet);
    } catch (const rt::Failure& failure) {
      told = rt::Utf8OfCp437(failure.what());
    }
    out += user + "  " + told + "\n";
  }
  return out;
}

}  // namespace dietrecord
