#include "suite/suite_directory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/base/failure.h"
#include "runtime/testing/memory_filesystem.h"

namespace suite {
namespace {

// What a run needs against what the directory holds: nothing said when all
// is there (in any letter case), else one message naming all that is
// missing.
TEST(RequireSuite, NamesAllThatIsMissingOfWhatTheRunNeeds) {
  const SuiteNeeds all{true, true, true, true};
  const std::string hint = ": not a suite's directory (dietrecord --new-suite DIR makes a suite)";
  struct Case {
    std::vector<std::string> present;  // below /suite; a trailing "/" for a folder
    SuiteNeeds needs;
    std::string failure;  // empty: the run goes on
  };
  const std::vector<Case> cases = {
      {{"MORVADEX/", "aNEW#/", "xcolor", "tempstor/ssn"}, all, ""},
      {{"morvadex/", "anew#/", "XCOLOR", "TEMPSTOR/SSN"}, all, ""},
      {{}, all, "cannot find MORVADEX, aNEW#, xcolor and tempstor\\ssn" + hint},
      {{}, {}, ""},
      {{}, {.food_database = true}, "cannot find aNEW#" + hint},
      {{"aNEW#/", "xcolor"}, all, "cannot find MORVADEX and tempstor\\ssn" + hint},
      // A folder of the number file without the file is no number file.
      {{"tempstor/"}, {.user_number_file = true}, "cannot find tempstor\\ssn" + hint},
      // Only what is needed is looked for.
      {{"aNEW#/"}, {.food_database = true}, ""},
      // In a suite, a missing file is the run's to tell, but for the foods.
      {{"MORVADEX/"}, {.data_directory = true, .colour_file = true, .user_number_file = true}, ""},
      {{"MORVADEX/", "xcolor"}, all, "cannot find aNEW#: the suite has no food database"},
  };
  for (const Case& c : cases) {
    rt::MemoryFileSystem fs;
    fs.AddDirectory("/suite");
    std::string shown;
    for (const std::string& path : c.present) {
      shown += " " + path;
      if (path.ends_with('/')) {
        fs.AddDirectory("/suite/" + path.substr(0, path.size() - 1));
      } else {
        fs.AddFile("/suite/" + path, "x\r\n");
      }
    }
    SCOPED_TRACE("holding" + shown);
    try {
      RequireSuite(fs, "/suite", c.needs);
      EXPECT_EQ(c.failure, "");
    } catch (const rt::Failure& failure) {
      EXPECT_EQ(failure.what(), c.failure);
      EXPECT_EQ(failure.status(), 1);
    }
  }
}

}  // namespace
}  // namespace suite
