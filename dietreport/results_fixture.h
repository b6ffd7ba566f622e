#pragma once
// Test fixture: one user's result files in a memory file system, computed
// from amounts by day and meal as the analysis computes them (single
// precision, in its order) and written as it writes them (number texts,
// CRLF), so that they agree with each other; a test then changes them.

#include <string>
#include <vector>

#include "dietreport/result_set.h"
#include "runtime/testing/memory_filesystem.h"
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
  // What each meal of each whole day gave: [day][meal][nutrient].
  std::vector<std::array<NutrientValues, kMealCount>> amount;
  ResultSet set;  // the values written, from `amount` (Compute)

  // `days` days; nutrient j of meal m on day d gave (d + 1) * 10 + m * 100
  // + j, so every value tells where it came from.
  explicit ResultFiles(int days = 2) : amount(static_cast<size_t>(days)) {
    for (int d = 0; d < days; ++d) {
      for (int m = 0; m < kMealCount; ++m) {
        for (int j = 0; j < kNutrientCount; ++j) {
          amount[d][m][j] = (d + 1) * 10.0f + m * 100.0f + j;
        }
      }
    }
    Compute(static_cast<float>(days));
  }

  // The four files' values from `amount` and a day count whose whole part
  // is the number of days in `amount`.
  void Compute(float day_count) {
    set = ResultSet();
    set.user_ssn = ssn;
    set.day_count = day_count;
    for (int m = 0; m < kMealCount; ++m) {
      for (int j = 0; j < kNutrientCount; ++j) {
        float sum = 0;
        for (const auto& day : amount) sum = sum + day[m][j];
        set.meal_average[m][j] = day_count >= 1 ? sum / day_count : 0.0f;
        set.daily_average[j] = set.meal_average[m][j] + set.daily_average[j];
      }
    }
    for (const auto& day : amount) {
      NutrientValues total{};
      for (int m = 0; m < kMealCount; ++m) {
        for (int j = 0; j < kNutrientCount; ++j) total[j] = total[j] + day[m][j];
      }
      set.day_total.push_back(total);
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

  std::string Stem() const {
    return std::string(kRoot) + "/MORVADEX/" + ssn.substr(0, 8) + "." + ssn.substr(8, 1);
  }

  // Writes tempstor/ssn and the four files below kRoot.
  void WriteTo(rt::MemoryFileSystem& fs) const {
    fs.AddFile(std::string(kRoot) + "/tempstor/ssn", ssn + "\r\n");
    fs.AddFile(Stem() + "H", H());
    fs.AddFile(Stem() + "L", L());
    fs.AddFile(Stem() + "M", M());
    fs.AddFile(Stem() + "N", N());
  }
};

}  // namespace dietreport::testing
