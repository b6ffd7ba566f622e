#include "dietscan/averages.h"

#include <gtest/gtest.h>

namespace dietscan {
namespace {

using suite::CALO;
using suite::TextTotal;
using suite::WATE;

DietRecord Days(float day_count) {
  DietRecord record;
  record.day_count = day_count;
  return record;
}

TEST(Averages, TwoDaysOfFoodEnergy) {
  NutrientTotals totals;
  totals.meal_totals[CALO][1][1] = TextTotal(100);
  totals.meal_totals[CALO][2][1] = TextTotal(50);
  totals.meal_totals[CALO][3][1] = TextTotal(999);  // beyond the day count: never read
  const DietRecord record = Days(2);
  const NutrientAmounts amounts = ConvertNutrientTexts(record, totals);
  EXPECT_EQ(amounts.values[CALO][1][1], 100.0f);
  EXPECT_EQ(amounts.values[CALO][3][1], 0.0f);
  const Averages a = ComputeAverages(record, amounts);
  EXPECT_EQ(a.meal_sums[CALO][1], 150.0f);
  EXPECT_EQ(a.meal_averages[CALO][1], 75.0f);
  for (int m = 2; m <= 6; ++m) EXPECT_EQ(a.meal_averages[CALO][m], 0.0f);
  EXPECT_EQ(a.daily_averages[CALO], 75.0f);
  EXPECT_EQ(a.day_totals[CALO][1], 100.0f);
  EXPECT_EQ(a.day_totals[CALO][2], 50.0f);
  EXPECT_EQ(a.day_totals[CALO][3], 0.0f);
  EXPECT_EQ(a.daily_averages[WATE], 0.0f);
}

TEST(Averages, ThreeDaysWithEntriesOnDayOneOnly) {
  NutrientTotals totals;
  totals.meal_totals[CALO][1][1] = TextTotal(100);
  totals.meal_totals[CALO][1][2] = TextTotal(10);
  const DietRecord record = Days(3);
  const Averages a = ComputeAverages(record, ConvertNutrientTexts(record, totals));
  EXPECT_EQ(a.meal_averages[CALO][1], 100.0f / 3.0f);
  EXPECT_EQ(a.meal_averages[CALO][2], 10.0f / 3.0f);
  // The sum of the rounded meal averages, not the day total over 3.
  EXPECT_EQ(a.daily_averages[CALO], 100.0f / 3.0f + 10.0f / 3.0f);
  EXPECT_FLOAT_EQ(a.daily_averages[CALO], 110.0f / 3.0f);
  EXPECT_EQ(a.day_totals[CALO][1], 110.0f);
}

TEST(Averages, FractionalAndEmptyDayCounts) {
  NutrientTotals totals;
  totals.meal_totals[CALO][1][1] = TextTotal(20);
  totals.meal_totals[CALO][2][6] = TextTotal(40);
  const DietRecord fractional = Days(2.5f);
  const Averages a = ComputeAverages(fractional, ConvertNutrientTexts(fractional, totals));
  EXPECT_EQ(a.meal_averages[CALO][1], 8.0f);  // 20 over 2.5 days
  EXPECT_EQ(a.meal_averages[CALO][6], 16.0f);
  for (const float count : {0.0f, -1.0f, 0.5f}) {
    const Averages none = ComputeAverages(Days(count), ConvertNutrientTexts(Days(count), totals));
    EXPECT_EQ(none.meal_averages[CALO][1], 0.0f) << count;
    EXPECT_EQ(none.daily_averages[CALO], 0.0f) << count;
  }
}

}  // namespace
}  // namespace dietscan
