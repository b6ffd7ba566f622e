#include "dietreport/report.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "dietreport/report_nutrients.h"

namespace dietreport {

namespace {

using namespace suite;

NutrientRow RowOf(const ResultSet& results, int j, const std::optional<LifeStage>& stage) {
  NutrientRow row;
  row.nutrient = j;
  row.code = kNutrientNames[j];
  row.name = ReportNutrientOf(j).name;
  row.unit = StoredUnitOf(j);
  row.average = results.daily_average[j];
  row.daily_value = DailyValueOf(j);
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
  std::vector<double> percents;
  for (int m = 0; m < kMealCount; ++m) {
    MealShare& share = report.meals[m];
    share.meal = kMealNames[m + 1];
    share.energy = results.meal_average[m][CALO];
    if (energy > 0) share.percent = share.energy / energy * 100.0;
    percents.push_back(share.percent.value_or(0));
  }
  if (!(energy > 0)) return;
  const std::vector<double> whole = RoundedToTotal(percents, 0);
  const std::vector<double> tenths = RoundedToTotal(percents, 1);
  for (int m = 0; m < kMealCount; ++m) {
    report.meals[m].whole_percent = std::lround(whole[m]);
    report.meals[m].tenth_percent = tenths[m];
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
      {"Alcohol", ALCO, daily[ALCO] / 1000.0, 7, 0, {}, std::nullopt},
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

std::vector<double> RoundedToTotal(const std::vector<double>& percents, int decimals) {
  const double scale = std::pow(10.0, decimals);
  std::vector<double> units(percents.size());
  std::vector<double> remainders(percents.size());
  double sum = 0, floored = 0;
  for (size_t i = 0; i < percents.size(); ++i) {
    const double scaled = percents[i] * scale;
    units[i] = std::floor(scaled);
    remainders[i] = scaled - units[i];
    sum += scaled;
    floored += units[i];
  }
  long left = std::lround(sum) - std::lround(floored);
  std::vector<size_t> order(percents.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return remainders[a] > remainders[b]; });
  for (size_t i = 0; i < order.size() && left > 0; ++i, --left) units[order[i]] += 1;
  std::vector<double> rounded(percents.size());
  for (size_t i = 0; i < percents.size(); ++i) rounded[i] = units[i] / scale;
  return rounded;
}

Report BuildReport(const ResultSet& results, std::optional<LifeStage> life_stage) {
  Report report;
  report.user = results.user_ssn;
  report.day_count = results.day_count;
  report.whole_days = results.day_total.size();
  report.life_stage = life_stage;
  for (int j = 0; j < kNutrientCount; ++j) report.nutrients[j] = RowOf(results, j, life_stage);
  AddMealShares(results, report);
  report.energy = EnergyOf(results.daily_average,
                           AcceptableRangesFor(life_stage ? std::optional<int>(life_stage->age)
                                                          : std::nullopt));
  return report;
}

}  // namespace dietreport
