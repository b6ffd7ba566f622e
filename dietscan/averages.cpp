#include "dietscan/averages.h"

#include "runtime/text/numbers.h"

namespace dietscan {

NutrientAmounts ConvertNutrientTexts(const DietRecord& record, const NutrientTotals& totals) {
  NutrientAmounts amounts;
  const float days = record.day_count;
  for (float d = 1; d <= days; d = d + 1) {
    for (int m = 1; m <= 6; ++m) {
      for (int j = 0; j < kNutrientCount; ++j) {
        amounts.values[j][Cell(d)][m] = static_cast<float>(totals.meal_totals[j][Cell(d)][m].value());
      }
    }
  }
  return amounts;
}

Averages ComputeAverages(const DietRecord& record, const NutrientAmounts& amounts) {
  Averages a;
  const auto& values = amounts.values;
  const float days = record.day_count;
  for (float d = 1; d <= days; d = d + 1) {
    for (int m = 1; m <= 6; ++m) {
      for (int j = 0; j < kNutrientCount; ++j) a.meal_sums[j][m] = a.meal_sums[j][m] + values[j][Cell(d)][m];
    }
  }
  // With no day analysed every sum is 0, and so is every average: the
  // division by a count below 1 is skipped rather than made.
  for (int m = 1; m <= 6; ++m) {
    for (int j = 0; j < kNutrientCount; ++j) a.meal_averages[j][m] = days >= 1 ? a.meal_sums[j][m] / days : 0.0f;
  }
  for (int m = 1; m <= 6; ++m) {
    for (int j = 0; j < kNutrientCount; ++j) a.daily_averages[j] = a.meal_averages[j][m] + a.daily_averages[j];
  }
  for (float d = 1; d <= days; d = d + 1) {
    for (int m = 1; m <= 6; ++m) {
      for (int j = 0; j < kNutrientCount; ++j) {
        a.day_totals[j][Cell(d)] = a.day_totals[j][Cell(d)] + values[j][Cell(d)][m];
      }
    }
  }
  return a;
}

}  // namespace dietscan
