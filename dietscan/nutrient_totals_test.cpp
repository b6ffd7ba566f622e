#include "dietscan/nutrient_totals.h"

#include <gtest/gtest.h>

#include "dietscan/test_fixtures.h"
#include "runtime/numbers.h"

namespace dietscan {
namespace {

using testing::FoodOf;
using testing::Record;

Portion Factor(float factor) {
  Portion portion;
  portion.portion_factor = factor;
  return portion;
}

TEST(NutrientTotals, TotalsAreRebuiltFromTheirTexts) {
  NutrientTotals totals;
  // Crude fiber (field 6) and the weight are never accumulated.
  AccumulateEntry(1, 1, FoodOf(Record("A", "1", {{0, "100"}, {1, "50.5"}, {6, "99"}, {27, "7"}})),
                  Factor(2), totals);
  AccumulateEntry(1, 1, FoodOf(Record("B", "1", {{1, "0.1"}})), Factor(3), totals);
  AccumulateEntry(1, 1, FoodOf(Record("C", "1", {{1, "1/3"}, {2, "-2.5"}})), Factor(1), totals);
  AccumulateEntry(1, 2, FoodOf(Record("C", "1", {{1, "1/3"}, {2, "-2.5"}})), Factor(0), totals);
  // 2 x 50.5 = 101; then 3 x 0.1 in single precision is the text " .3",
  // whose value is added in double (101.3, not 101.3000000119); then 1
  // ("1/3" counts as 1).
  EXPECT_EQ(totals.accu[WATE][1][1].text(), " 102.3");
  EXPECT_EQ(totals.accu[ALCO][1][1].text(), " 14");
  EXPECT_EQ(totals.accu[CALO][1][1].text(), "-2.5");
  EXPECT_EQ(rt::NumberText(totals.eamt[CALO]), " 0");  // the last entry's amounts: factor 0
  // A factor of 0 still writes every cell of its day and meal.
  for (int j = 0; j < kNutrientCount; ++j) {
    EXPECT_EQ(totals.accu[j][1][2].text(), " 0") << kNutrientNames[j];
  }
  for (int j = 0; j < kNutrientCount; ++j) {
    if (j != WATE && j != CALO && j != ALCO) {
      EXPECT_EQ(totals.accu[j][1][1].text(), " 0") << kNutrientNames[j];
    }
  }
  // Each total comes with the value its text reads as.
  for (int j = 0; j < kNutrientCount; ++j) {
    EXPECT_EQ(totals.accu[j][1][1].value(), rt::TextValue(totals.accu[j][1][1].text())) << j;
  }
  // Other days and meals are left alone.
  EXPECT_EQ(totals.accu[WATE][2][1].text(), "");
  EXPECT_EQ(totals.accu[WATE][1][3].text(), "");
}

TEST(NutrientTotals, PortionFactorTwoAndWaterFiftyPointFive) {
  NutrientTotals totals;
  AccumulateEntry(1, 4, FoodOf(Record("A", "1", {{1, "50.5"}})), Factor(2), totals);
  EXPECT_EQ(rt::NumberText(totals.eamt[WATE]), " 101");
  EXPECT_EQ(totals.accu[WATE][1][4].text(), " 101");
  EXPECT_EQ(totals.accu[WATE][1][1].text(), "");
}

}  // namespace
}  // namespace dietscan
