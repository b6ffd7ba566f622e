#include "dietscan/averages.h"

#include "runtime/text/numbers.h"

namespace dietscan {

NutrientAmounts ConvertNutrientTexts(const DietRecord& record, const NutrientTotals& totals) {
  NutrientAmounts amounts;
  const float days = record.day_count;
  for (float d = 1; d <= days; d = d + 1) {
    for (int m = 1; m <= 6; ++m) {
      for (int j = 0; j < kNutrientCount; ++j) {
        amounts.amnt[j][Cell(d)][m] = static_cast<float>(totals.accu[j][Cell(d)][m].value());
      }
    }
  }
  return amounts;
}

Averages ComputeAverages(const DietRecord& record, const NutrientAmounts& amounts) {
  Averages a;
  const auto& amnt = amounts.amnt;
  const float days = record.day_count;
  for (float d = 1; d <= days; d = d + 1) {
    for (int m = 1; m <= 6; ++m) {
      for (int j = 0; j < kNutrientCount; ++j) a.msum[j][m] = a.msum[j][m] + amnt[j][Cell(d)][m];
    }
  }
  // With no day analysed every sum is 0, and so is every average: the
  // division by a count below 1 is skipped rather than made.
  for (int m = 1; m <= 6; ++m) {
    for (int j = 0; j < kNutrientCount; ++j) a.mavg[j][m] = days >= 1 ? a.msum[j][m] / days : 0.0f;
  }
  for (int m = 1; m <= 6; ++m) {
    for (int j = 0; j < kNutrientCount; ++j) a.davg[j] = a.mavg[j][m] + a.davg[j];
  }
  for (float d = 1; d <= days; d = d + 1) {
    for (int m = 1; m <= 6; ++m) {
      for (int j = 0; j < kNutrientCount; ++j) {
        a.dtot[j][Cell(d)] = a.dtot[j][Cell(d)] + amnt[j][Cell(d)][m];
      }
    }
  }
  return a;
}

}  // namespace dietscan
