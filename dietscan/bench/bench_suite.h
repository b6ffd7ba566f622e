#pragma once
// A suite for measuring the diet analysis: the sample suite's food database
// and settings with a generated diet record for user 123456789, and the
// files a run reads, in the order it reads them.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace dietscan::bench {

struct SuiteShape {
  int days = 10;             // 1 to 10
  int meals = 6;             // meals with entries, from breakfast on
  int entries_per_meal = 15; // 1 to 15
  // Each food file padded with lines after its record to this many bytes
  // (0: as in the sample suite).
  std::size_t food_bytes = 0;
};

struct Suite {
  std::filesystem::path dir;
  // Paths relative to `dir`, in reading order: the settings, G, every F,
  // every E, then the food file of each entry.
  std::vector<std::string> reads;
  int entries = 0;
};

// Builds the suite in `dir` (made if missing). `sample`: the sample suite.
Suite BuildSuite(const std::filesystem::path& dir, const std::filesystem::path& sample,
                 const SuiteShape& shape);

}  // namespace dietscan::bench
