#pragma once
// Test fixture: one user's result files in a memory file system, written as
// the analysis writes them (number texts, CRLF), which a test then changes.

#include <string>
#include <vector>

#include "dietreport/result_set.h"
#include "runtime/files/memory_filesystem.h"
#include "runtime/text/numbers.h"

namespace dietreport::testing {

inline constexpr char kRoot[] = "/suite";

// The texts of `values`, one a line, each line ended by CRLF.
inline std::string NumberLines(const std::vector<float>& values) {
  std::string text;
  for (float v : values) text += rt::NumberText(v) + "\r\n";
  return text;
}

struct ResultFiles {
  std::string ssn = "123456789";
  ResultSet set;  // the values written

  // `days` day blocks; nutrient j of day d holds (d + 1) * 10 + j, meal m
  // averages 1 + m * 100 + j, so every value tells where it came from.
  explicit ResultFiles(int days = 2) {
    set.user_ssn = ssn;
    set.day_count = static_cast<float>(days);
    for (int m = 0; m < kMealCount; ++m) {
      for (int j = 0; j < kNutrientCount; ++j) set.meal_average[m][j] = 1.0f + m * 100.0f + j;
    }
    for (int j = 0; j < kNutrientCount; ++j) {
      float sum = 0;
      for (int m = 0; m < kMealCount; ++m) sum += set.meal_average[m][j];
      set.daily_average[j] = sum;
    }
    for (int d = 0; d < days; ++d) {
      NutrientValues day{};
      for (int j = 0; j < kNutrientCount; ++j) day[j] = (d + 1) * 10.0f + j;
      set.day_total.push_back(day);
    }
  }

  std::string H() const {
    std::vector<float> v;
    for (const auto& meal : set.meal_average) v.insert(v.end(), meal.begin(), meal.end());
    return NumberLines(v);
  }
  std::string L() const {
    return NumberLines({set.daily_average.begin(), set.daily_average.end()});
  }
  std::string M() const {
    std::vector<float> v;
    for (const auto& day : set.day_total) v.insert(v.end(), day.begin(), day.end());
    return NumberLines(v);
  }
  std::string N() const { return NumberLines({set.day_count}); }

  // Writes tempstor/ssn and the four files below kRoot.
  void WriteTo(rt::MemoryFileSystem& fs) const {
    const std::string stem =
        std::string(kRoot) + "/MORVADEX/" + ssn.substr(0, 8) + "." + ssn.substr(8, 1);
    fs.AddFile(std::string(kRoot) + "/tempstor/ssn", ssn + "\r\n");
    fs.AddFile(stem + "H", H());
    fs.AddFile(stem + "L", L());
    fs.AddFile(stem + "M", M());
    fs.AddFile(stem + "N", N());
  }
};

}  // namespace dietreport::testing
