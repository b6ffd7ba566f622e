#include "dietreport/report.h"

#include <gtest/gtest.h>

#include <numeric>

#include "dietreport/daily_values.h"
#include "dietreport/report_nutrients.h"
#include "dietreport/results_fixture.h"

namespace dietreport {
namespace {

using namespace suite;

// Both editions of the label's table, read off 21 CFR 101.9(c)(8)(iv) and
// (c)(9): today's (2016 revision) and the one before it, in the records'
// units (magnesium in grams). 0: no Daily Value in that edition.
TEST(DailyValues, AreBothEditionsOfTheLabelTableInTheUnitsTheRecordsStore) {
  constexpr DvKind G = DvKind::kGoal, L = DvKind::kLimit, R = DvKind::kReference;
  const struct {
    int nutrient;
    double today;
    DvKind today_kind;
    double before;
    DvKind before_kind;
  } cases[] = {
      {WATE, 0, G, 0, G},        {CALO, 0, G, 0, G},       {PROT, 50, G, 50, G},
      {FAT, 78, R, 65, L},       {CARB, 275, R, 300, R},   {CALC, 1300, G, 1000, G},
      {IRON, 18, G, 18, G},      {MAGN, 0.42, G, 0.4, G},  {PHOS, 1250, G, 1000, G},
      {POTA, 4700, G, 3500, G},  {SODI, 2300, L, 2400, L}, {ZINC, 11, G, 15, G},
      {VITC, 90, G, 60, G},      {THIA, 1.2, G, 1.5, G},   {RIBO, 1.3, G, 1.7, G},
      {NIAC, 16, G, 20, G},      {VIB6, 1.7, G, 2, G},     {FOLA, 400, G, 400, G},
      {VB12, 2.4, G, 6, G},      {VITA, 0, G, 5000, G},    {VITE, 0, G, 30, G},
      {SATF, 0, G, 0, G},        {MONO, 0, G, 0, G},       {POLY, 0, G, 0, G},
      {CHOL, 300, L, 300, L},    {ALCO, 0, G, 0, G},
  };
  for (const auto& c : cases) {
    for (const DvEdition edition : {DvEdition::k2016, DvEdition::k1995}) {
      const bool today = edition == DvEdition::k2016;
      const double amount = today ? c.today : c.before;
      const auto value = DailyValueOf(c.nutrient, edition);
      if (amount == 0) {
        EXPECT_FALSE(value) << kNutrientNames[c.nutrient] << today;
      } else {
        ASSERT_TRUE(value) << kNutrientNames[c.nutrient];
        EXPECT_EQ(value->amount, amount) << kNutrientNames[c.nutrient] << today;
        EXPECT_EQ(value->kind, today ? c.today_kind : c.before_kind) << kNutrientNames[c.nutrient];
      }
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
  EXPECT_DOUBLE_EQ(*report.nutrients[MAGN].percent, 0.2f / 0.42 * 100);
  EXPECT_FALSE(report.nutrients[VITA].percent);  // today's label has no IU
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

TEST(BuildReport, MealSharesOfFoodEnergyAreAbsentWithoutEnergy) {
  testing::ResultFiles files(1);
  const float energy[] = {300, 500, 700, 0, 200, 300};
  for (int m = 0; m < kMealCount; ++m) files.set.meal_average[m][CALO] = energy[m];
  files.set.meal_average[1][CALO] = 500.5f;  // 25.01%
  Report report = BuildReport(files.set);
  EXPECT_EQ(report.meals[1].meal, "LUNCH");
  EXPECT_DOUBLE_EQ(*report.meals[0].percent, 300 / 2000.5 * 100);
  EXPECT_DOUBLE_EQ(*report.meals[3].percent, 0);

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

// Energy needs and alcohol by day from the profile and the day totals.
TEST(BuildReport, EnergyNeedsProteinPerKgAndTheDayOfTheMostAlcohol) {
  testing::ResultFiles files(3);
  files.set.daily_average[CALO] = 1500;
  files.set.daily_average[PROT] = 48;
  files.set.day_total[0][ALCO] = 14000;
  files.set.day_total[1][ALCO] = 41700;
  files.set.day_total[2][ALCO] = 41700;
  Profile profile;
  profile.life_stage = LifeStage{Sex::kFemale, 30};
  profile.body = Body{165, 60, Activity::kInactive};
  const Report report = BuildReport(files.set, profile);
  ASSERT_TRUE(report.needs);
  // 584.90 - 7.01 x 30 + 5.72 x 165 + 11.71 x 60.
  EXPECT_NEAR(*report.needs->eer, 2021.0, 1e-9);
  // Mifflin-St Jeor: 10 x 60 + 6.25 x 165 - 5 x 30 - 161.
  EXPECT_NEAR(*report.needs->resting, 1320.25, 1e-9);
  EXPECT_NEAR(*report.needs->intake_ratio, 1500 / 1320.25, 1e-12);
  EXPECT_DOUBLE_EQ(report.needs->protein_per_kg, 0.8);
  // The first of two equal days; 41.7 g is about 3 drinks, above a woman's 1.
  EXPECT_EQ(report.alcohol.day, 2u);
  EXPECT_NEAR(report.alcohol.drinks, 41.7 / 14, 1e-6);
  EXPECT_EQ(report.alcohol.limit, 1);
  EXPECT_FALSE(BuildReport(files.set).needs);
  EXPECT_EQ(BuildReport(files.set).alcohol.limit, -1);
  EXPECT_EQ(BuildReport(files.set, LifeStage{Sex::kMale, 20}).alcohol.limit, 0);
}

}  // namespace
}  // namespace dietreport
