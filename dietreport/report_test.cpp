#include "dietreport/report.h"

#include <gtest/gtest.h>

#include <numeric>

#include "dietreport/daily_values.h"
#include "dietreport/report_nutrients.h"
#include "dietreport/results_fixture.h"

namespace dietreport {
namespace {

using namespace suite;

TEST(DailyValues, AreTheOlderRdisAndDrvsInTheUnitsTheRecordsStore) {
  const struct {
    int nutrient;
    double amount;  // 0: none
    bool limit;
  } cases[] = {
      {WATE, 0, false},    {CALO, 2000, false}, {PROT, 50, false},   {FAT, 65, true},
      {CARB, 300, false},  {CALC, 1000, false}, {IRON, 18, false},   {MAGN, 0.4, false},
      {PHOS, 1000, false}, {POTA, 3500, false}, {SODI, 2400, true},  {ZINC, 15, false},
      {VITC, 60, false},   {THIA, 1.5, false},  {RIBO, 1.7, false},  {NIAC, 20, false},
      {VIB6, 2, false},    {FOLA, 400, false},  {VB12, 6, false},    {VITA, 5000, false},
      {VITE, 30, false},   {SATF, 20, true},    {MONO, 0, false},    {POLY, 0, false},
      {CHOL, 300, true},   {ALCO, 0, false},
  };
  for (const auto& c : cases) {
    const auto value = DailyValueOf(c.nutrient);
    if (c.amount == 0) {
      EXPECT_FALSE(value) << kNutrientNames[c.nutrient];
    } else {
      ASSERT_TRUE(value) << kNutrientNames[c.nutrient];
      EXPECT_EQ(value->amount, c.amount) << kNutrientNames[c.nutrient];
      EXPECT_EQ(value->limit, c.limit) << kNutrientNames[c.nutrient];
    }
  }
}

TEST(ReportNutrients, OneSpellingAndTheUnitsPeopleRead) {
  EXPECT_EQ(ReportNutrientOf(PHOS).name, "Phosphorus");
  EXPECT_EQ(ReportNutrientOf(MONO).name, "Monounsaturated fat");
  EXPECT_EQ(StoredUnitOf(MAGN), "grams");
  EXPECT_EQ(ReportNutrientOf(MAGN).shown_unit, "mg");
  EXPECT_EQ(ReportNutrientOf(MAGN).scale, 1000);
  EXPECT_EQ(StoredUnitOf(ALCO), "milligrams");
  EXPECT_EQ(ReportNutrientOf(ALCO).shown_unit, "g");
  EXPECT_EQ(StoredUnitOf(FOLA), "micrograms");
  EXPECT_EQ(StoredUnitOf(VITA), "IU");
  for (const char* named : {"fola", "FOLA", "folate", "Folate"}) {
    EXPECT_EQ(NutrientNamed(named), FOLA) << named;
  }
  EXPECT_EQ(NutrientNamed("vitamin b12"), VB12);
  EXPECT_EQ(NutrientNamed("Folic acid"), -1);
  EXPECT_EQ(NutrientNamed(""), -1);
}

TEST(RoundedToTotal, KeepsTheTotalOfTheShares) {
  using Shares = std::vector<double>;
  const struct {
    Shares percents;
    int decimals;
    Shares rounded;
  } cases[] = {
      // The sample suite's meals: 19.575 gives way to larger remainders.
      {{22.70, 19.575, 37.64, 4.157, 7.79, 8.138}, 0, {23, 19, 38, 4, 8, 8}},
      {{22.70, 19.575, 37.64, 4.157, 7.79, 8.138}, 1, {22.7, 19.6, 37.6, 4.2, 7.8, 8.1}},
      {{100.0 / 3, 100.0 / 3, 100.0 / 3}, 0, {34, 33, 33}},
      {{50, 50, 0}, 0, {50, 50, 0}},
      {{0, 0}, 0, {0, 0}},
      // Shares of more than 100 in all keep their rounded sum.
      {{21.3, 29.65, 49.42, 1.41}, 0, {21, 30, 50, 1}},
  };
  for (const auto& c : cases) {
    const Shares rounded = RoundedToTotal(c.percents, c.decimals);
    ASSERT_EQ(rounded.size(), c.rounded.size());
    for (size_t i = 0; i < rounded.size(); ++i) {
      EXPECT_NEAR(rounded[i], c.rounded[i], 1e-9) << i << " of " << c.percents.size();
    }
  }
}

TEST(BuildReport, NamesEachNutrientAndMeasuresItAgainstItsReferences) {
  testing::ResultFiles files(3);
  files.set.daily_average[MAGN] = 0.2f;
  files.set.daily_average[VITA] = 7500;
  files.set.daily_average[IRON] = 9;
  files.set.day_total[0][IRON] = 50;
  files.set.day_total[1][IRON] = 0;
  files.set.day_total[2][IRON] = 90;
  const Report report = BuildReport(files.set, LifeStage{Sex::kFemale, 25});
  EXPECT_EQ(report.day_count, 3);
  EXPECT_EQ(report.whole_days, 3u);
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
  EXPECT_EQ(report.nutrients[IRON].lowest, 0);
  EXPECT_EQ(report.nutrients[IRON].highest, 90);
  // 9 mg of iron: half the 18 mg of a woman of 25, a fifth of the 45 mg UL.
  EXPECT_DOUBLE_EQ(*report.nutrients[IRON].intake_percent, 50);
  EXPECT_DOUBLE_EQ(*report.nutrients[IRON].upper_percent, 20);
  EXPECT_DOUBLE_EQ(*report.nutrients[MAGN].intake_percent, 0.2f / 0.31 * 100);
  EXPECT_FALSE(report.nutrients[MAGN].upper_percent);
  EXPECT_FALSE(report.nutrients[VITA].intake);
  EXPECT_FALSE(BuildReport(files.set).nutrients[IRON].intake);
}

TEST(BuildReport, MealSharesOfFoodEnergyAddUpAndAreAbsentWithoutEnergy) {
  testing::ResultFiles files(1);
  const float energy[] = {300, 500, 700, 0, 200, 300};
  for (int m = 0; m < kMealCount; ++m) files.set.meal_average[m][CALO] = energy[m];
  files.set.meal_average[1][CALO] = 500.5f;  // 25.01%
  Report report = BuildReport(files.set);
  EXPECT_EQ(report.meals[1].meal, "LUNCH");
  EXPECT_DOUBLE_EQ(*report.meals[0].percent, 300 / 2000.5 * 100);
  long whole = 0;
  double tenths = 0;
  for (const MealShare& meal : report.meals) {
    whole += meal.whole_percent;
    tenths += meal.tenth_percent;
  }
  EXPECT_EQ(whole, 100);
  EXPECT_NEAR(tenths, 100, 1e-9);
  EXPECT_EQ(report.meals[3].whole_percent, 0);

  for (int m = 0; m < kMealCount; ++m) files.set.meal_average[m][CALO] = 0;
  report = BuildReport(files.set);
  for (const MealShare& meal : report.meals) EXPECT_FALSE(meal.percent) << meal.meal;
}

// The shares worked out here by hand: 4 kcal a gram of protein and
// carbohydrate, 9 of fat, 7 of alcohol (kept in milligrams).
TEST(BuildReport, FoodEnergyBySourceAgainstTheRecordedEnergy) {
  testing::ResultFiles files(1);
  files.set.daily_average[CALO] = 2000;
  files.set.daily_average[PROT] = 75;     // 300 kcal, 15%
  files.set.daily_average[FAT] = 60;      // 540 kcal, 27%
  files.set.daily_average[SATF] = 25;     // 225 kcal, 11.25%
  files.set.daily_average[CARB] = 270;    // 1080 kcal, 54%
  files.set.daily_average[ALCO] = 10000;  // 10 g, 70 kcal, 3.5%
  const EnergyBySource energy = BuildReport(files.set, LifeStage{Sex::kMale, 2}).energy;
  const double kcal[] = {300, 540, 225, 1080, 70};
  const double percent[] = {15, 27, 11.25, 54, 3.5};
  for (size_t i = 0; i < energy.sources.size(); ++i) {
    EXPECT_DOUBLE_EQ(energy.sources[i].kcal, kcal[i]) << energy.sources[i].name;
    EXPECT_DOUBLE_EQ(*energy.sources[i].percent, percent[i]) << energy.sources[i].name;
  }
  EXPECT_DOUBLE_EQ(energy.sum_kcal, 1990);
  EXPECT_DOUBLE_EQ(*energy.sum_percent, 99.5);
  // A child of 2 takes 30 to 40% of energy from fat; alcohol has no range.
  EXPECT_EQ(energy.sources[1].range->low, 30);
  EXPECT_FALSE(energy.sources[4].range);

  files.set.daily_average[CALO] = 0;
  const EnergyBySource none = BuildReport(files.set).energy;
  EXPECT_FALSE(none.sum_percent);
  EXPECT_FALSE(none.sources[0].percent);
  EXPECT_EQ(none.sources[0].range->high, 35);  // adults
}

}  // namespace
}  // namespace dietreport
