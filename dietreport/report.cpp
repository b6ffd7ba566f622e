#include "dietreport/report.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "dietreport/report_nutrients.h"

namespace dietreport {

namespace {

using namespace suite;

NutrientRow RowOf(const ResultSet& results, int j, const std::optional<LifeStage>& stage,
                  DvEdition edition) {
  NutrientRow row;
  row.nutrient = j;
  row.code = kNutrientNames[j];
  row.name = ReportNutrientOf(j).name;
  row.unit = StoredUnitOf(j);
  row.average = results.daily_average[j];
  row.daily_value = DailyValueOf(j, edition);
  if (row.daily_value) row.percent = row.average / row.daily_value->amount * 100.0;
  for (int m = 0; m < kMealCount; ++m) row.meal_average[m] = results.meal_average[m][j];
  for (const NutrientValues& day : results.day_total) row.day_total.push_back(day[j]);
  if (!row.day_total.empty()) {
    const auto [low, high] = std::minmax_element(row.day_total.begin(), row.day_total.end());
    row.lowest = *low;
    row.highest = *high;
  }
  if (stage) row.intake = ReferenceIntakeOf(j, *stage);
  if (row.intake) {
    row.intake_percent = row.average / row.intake->amount * 100.0;
    if (!row.intake->upper_kind.empty()) row.upper_percent = row.average / row.intake->upper * 100.0;
  }
  return row;
}

void AddMealShares(const ResultSet& results, Report& report) {
  double energy = 0;
  for (int m = 0; m < kMealCount; ++m) energy += results.meal_average[m][CALO];
  for (int m = 0; m < kMealCount; ++m) {
    MealShare& share = report.meals[m];
    share.meal = kMealNames[m + 1];
    share.energy = results.meal_average[m][CALO];
    if (energy > 0) share.percent = share.energy / energy * 100.0;
  }
}

// Energy a gram: 4 kcal for protein and carbohydrate, 9 for fat, 7 for
// alcohol (the general Atwater factors); alcohol is kept in milligrams.
EnergyBySource EnergyOf(const NutrientValues& daily, const AcceptableRanges& ranges) {
  EnergyBySource energy;
  energy.recorded_kcal = daily[CALO];
  energy.sources = {{
      {"Protein", PROT, daily[PROT], 4, 0, {}, ranges.protein},
      {"Fat", FAT, daily[FAT], 9, 0, {}, ranges.fat},
      {"Saturated fat", SATF, daily[SATF], 9, 0, {}, ranges.saturated_fat},
      {"Carbohydrate", CARB, daily[CARB], 4, 0, {}, ranges.carbohydrate},
      // In grams as the single of the result file's milligrams is.
      {"Alcohol", ALCO, static_cast<float>(daily[ALCO] / 1000.0), 7, 0, {}, std::nullopt},
  }};
  for (EnergySource& source : energy.sources) {
    source.kcal = source.grams * source.kcal_per_gram;
    if (source.nutrient != SATF) energy.sum_kcal += source.kcal;
    if (energy.recorded_kcal > 0) source.percent = source.kcal / energy.recorded_kcal * 100.0;
  }
  if (energy.recorded_kcal > 0) energy.sum_percent = energy.sum_kcal / energy.recorded_kcal * 100.0;
  return energy;
}

}  // namespace

Report BuildReport(const ResultSet& results, std::optional<LifeStage> life_stage) {
  Profile profile;
  profile.life_stage = life_stage;
  return BuildReport(results, profile);
}

Report BuildReport(const ResultSet& results, const Profile& profile) {
  Report report;
  const std::optional<LifeStage>& life_stage = profile.life_stage;
  report.user = results.user_ssn;
  report.day_count = results.day_count;
  report.whole_days = results.day_total.size();
  report.life_stage = life_stage;
  report.profile = profile;
  for (int j = 0; j < kNutrientCount; ++j) {
    report.nutrients[j] = RowOf(results, j, life_stage, profile.edition);
  }
  AddMealShares(results, report);
  report.energy = EnergyOf(results.daily_average,
                           AcceptableRangesFor(life_stage ? std::optional<int>(life_stage->age)
                                                          : std::nullopt));
  if (life_stage && profile.body) {
    EnergyNeeds needs;
    needs.eer = EstimatedEnergyRequirement(*life_stage, *profile.body);
    needs.resting = RestingEnergy(*life_stage, *profile.body);
    if (needs.resting && *needs.resting > 0) {
      needs.intake_ratio = report.energy.recorded_kcal / *needs.resting;
    }
    needs.cut_off = GoldbergCutOff(std::max(1.0f, results.day_count));
    needs.protein_per_kg = results.daily_average[PROT] / profile.body->weight_kg;
    report.needs = needs;
  }
  // The day of the most alcohol; the first of equal days.
  for (size_t d = 0; d < results.day_total.size(); ++d) {
    const double grams = results.day_total[d][ALCO] / 1000.0;
    if (grams > report.alcohol.grams) report.alcohol = {d + 1, grams, grams / 14.0, -1};
  }
  // Dietary Guidelines for Americans, 2020-2025: for adults who drink, 2
  // drinks or less a day for men, 1 or less for women.
  if (life_stage) {
    report.alcohol.limit = life_stage->age < 21 ? 0 : life_stage->sex == Sex::kMale ? 2 : 1;
  }
  return report;
}

void AddWalk(Report& report, FoodSources sources) {
  Fibre fibre;
  if (report.day_count >= 1) {
    fibre.grams = sources.fibre_total / report.day_count;
    for (double day : sources.fibre_by_day) fibre.by_day.push_back(day);
  }
  fibre.adequate = 14.0 * report.energy.recorded_kcal / 1000.0;
  report.fibre = fibre;
  report.sources = std::move(sources);
}

}  // namespace dietreport
