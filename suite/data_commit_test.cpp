#include "suite/data_commit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace suite {
namespace {

// The day files of any user stem, as DOS and later programs spell them, and
// nothing else: the day count, the results, other days, other files.
TEST(DataCommit, OnlyDayFilesOfADietRecordMayBeRemoved) {
  const std::vector<std::string> day_files = {
      "12345678.9F1", "12345678.9E10", "12345678.9e5", "12345678.F3", "1.5.E2", "42.F9",
      "12345678.EF1"};
  for (const std::string& name : day_files) EXPECT_TRUE(IsDietRecordDayFile(name)) << name;
  const std::vector<std::string> others = {
      "12345678.9G",  "12345678.9H",   "12345678.9N", "12345678.9F0", "12345678.9F11",
      "12345678.9F01", "12345678.9E",  "12345678.9F1x", "123456789.9F1", ".9F1",
      "compact",      ".dietscan.lock", "12345678.9XF1", ""};
  for (const std::string& name : others) EXPECT_FALSE(IsDietRecordDayFile(name)) << name;
}

}  // namespace
}  // namespace suite
