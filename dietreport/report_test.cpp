#include "dietreport/report.h"

#include <gtest/gtest.h>

#include "dietreport/daily_values.h"
#include "dietreport/results_fixture.h"

namespace dietreport {
namespace {

using namespace suite;

TEST(SplitLabel, TakesNameAndUnitFromAFoodRecordLabel) {
  EXPECT_EQ(SplitLabel("Magnesium in grams:  ").name, "Magnesium");
  EXPECT_EQ(SplitLabel("Magnesium in grams:  ").unit, "grams");
  EXPECT_EQ(SplitLabel("Folic acid (folacin) in micrograms:  ").name, "Folic acid (folacin)");
  EXPECT_EQ(SplitLabel("Vitamin A in IU:  ").unit, "IU");
  EXPECT_EQ(SplitLabel("Name:  ").name, "Name");
  EXPECT_EQ(SplitLabel("Name:  ").unit, "");
}

TEST(DailyValues, AreTheOlderRdisAndDrvsInTheUnitsTheRecordsStore) {
  const struct {
    int nutrient;
    double amount;  // 0: none
  } cases[] = {
      {WATE, 0},   {CALO, 2000}, {PROT, 50},   {FAT, 65},    {CARB, 300}, {CALC, 1000}, {IRON, 18},
      {MAGN, 0.4}, {PHOS, 1000}, {POTA, 3500}, {SODI, 2400}, {ZINC, 15},  {VITC, 60},   {THIA, 1.5},
      {RIBO, 1.7}, {NIAC, 20},   {VIB6, 2},    {FOLA, 400},  {VB12, 6},   {VITA, 5000}, {VITE, 30},
      {SATF, 20},  {MONO, 0},    {POLY, 0},    {CHOL, 300},  {ALCO, 0},
  };
  for (const auto& c : cases) {
    const auto value = DailyValueOf(c.nutrient);
    if (c.amount == 0) {
      EXPECT_FALSE(value) << kNutrientNames[c.nutrient];
    } else {
      ASSERT_TRUE(value) << kNutrientNames[c.nutrient];
      EXPECT_EQ(*value, c.amount) << kNutrientNames[c.nutrient];
    }
  }
}

TEST(BuildReport, NamesEachNutrientAndMeasuresItAgainstItsDailyValue) {
  testing::ResultFiles files(3);
  files.set.daily_average[MAGN] = 0.2f;
  files.set.daily_average[VITA] = 7500;
  files.set.day_total[0][IRON] = 50;
  files.set.day_total[1][IRON] = -4;
  files.set.day_total[2][IRON] = 90;
  const Report report = BuildReport(files.set);
  EXPECT_EQ(report.day_count, 3);
  for (int j = 0; j < kNutrientCount; ++j) {
    const NutrientRow& row = report.nutrients[j];
    EXPECT_EQ(row.code, kNutrientNames[j]);
    EXPECT_EQ(row.average, files.set.daily_average[j]);
    EXPECT_EQ(row.percent.has_value(), DailyValueOf(j).has_value()) << row.code;
    EXPECT_EQ(row.day_total.size(), 3u);
    EXPECT_EQ(row.meal_average[4], files.set.meal_average[4][j]);
  }
  EXPECT_EQ(report.nutrients[MAGN].name, "Magnesium");
  EXPECT_EQ(report.nutrients[MAGN].unit, "grams");
  EXPECT_DOUBLE_EQ(*report.nutrients[MAGN].percent, 0.2f / 0.4 * 100);
  EXPECT_DOUBLE_EQ(*report.nutrients[VITA].percent, 150);
  EXPECT_EQ(report.nutrients[ALCO].unit, "milligrams");
  EXPECT_EQ(report.nutrients[IRON].lowest, -4);
  EXPECT_EQ(report.nutrients[IRON].highest, 90);
}

TEST(BuildReport, MealSharesOfFoodEnergyAddUpAndAreAbsentWithoutEnergy) {
  testing::ResultFiles files(1);
  const float energy[] = {300, 500, 800, 0, 200, 200};
  for (int m = 0; m < kMealCount; ++m) files.set.meal_average[m][CALO] = energy[m];
  Report report = BuildReport(files.set);
  EXPECT_EQ(report.meals[1].meal, "LUNCH");
  EXPECT_DOUBLE_EQ(*report.meals[0].percent, 15);
  EXPECT_DOUBLE_EQ(*report.meals[2].percent, 40);
  EXPECT_DOUBLE_EQ(*report.meals[3].percent, 0);

  for (int m = 0; m < kMealCount; ++m) files.set.meal_average[m][CALO] = 0;
  report = BuildReport(files.set);
  for (const MealShare& meal : report.meals) EXPECT_FALSE(meal.percent) << meal.meal;
}

}  // namespace
}  // namespace dietreport
