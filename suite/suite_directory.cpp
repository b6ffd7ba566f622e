#include "suite/suite_directory.h"

#include <cerrno>
#include <vector>

#include "runtime/base/failure.h"
#include "runtime/files/dos_path.h"
#include "runtime/files/filesystem.h"
#include "suite/colour_setting.h"
#include "suite/food_record.h"
#include "suite/user_number.h"

namespace suite {

namespace {

// Whether the DOS path names nothing below `root` (found as every path of
// the suite is found, without regard to letter case).
bool Missing(rt::FileSystem& fs, const std::string& root, std::string_view dos_path) {
  std::string host;
  const int error = rt::ResolveDosPath(fs, root, dos_path, &host);
  if (error != 0) return error == ENOTDIR || error == ENOENT;
  rt::FileInfo info;
  const int stat_error = fs.Stat(host, &info);
  return stat_error == ENOENT || stat_error == ENOTDIR;
}

}  // namespace

void RequireSuite(rt::FileSystem& fs, const std::string& root, const SuiteNeeds& needs) {
  if (!Missing(fs, root, kDataDirectory)) {
    // A suite: what it lacks is told by the run as it reads it, but for the
    // food database, whose absence would read as no food found.
    if (needs.food_database && Missing(fs, root, kFoodDatabase)) {
      throw rt::Failure("cannot find", std::string(kFoodDatabase), "the suite has no food database");
    }
    return;
  }
  const struct {
    bool needed;
    std::string_view dos_path;
  } parts[] = {
      {needs.data_directory, kDataDirectory},
      {needs.food_database, kFoodDatabase},
      {needs.colour_file, kColourFile},
      {needs.user_number_file, kUserNumberFile},
  };
  std::vector<std::string_view> missing;
  for (const auto& part : parts) {
    if (part.needed && Missing(fs, root, part.dos_path)) missing.push_back(part.dos_path);
  }
  if (missing.empty()) return;
  std::string named;
  for (size_t i = 0; i < missing.size(); ++i) {
    if (i > 0) named += i + 1 == missing.size() ? " and " : ", ";
    named += missing[i];
  }
  throw rt::Failure("cannot find", named,
                    "not a suite's directory (dietrecord --new-suite DIR makes a suite)");
}

}  // namespace suite
