#pragma once
// What the diet analysis tests build their input from: the suite's fixtures
// (entries, food records, a suite in memory) and the screen rows of the
// listing.

#include <string>
#include <utility>
#include <vector>

#include "dietscan/suite_names.h"
#include "suite/test_fixtures.h"

namespace dietscan::testing {

using namespace suite::testing;

// A screen row of texts placed at their columns (from 1), without trailing
// blanks.
inline std::string Placed(const std::vector<std::pair<int, std::string>>& items) {
  std::string row(80, ' ');
  for (const auto& [column, text] : items) row.replace(column - 1, text.size(), text);
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

}  // namespace dietscan::testing
