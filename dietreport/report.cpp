#include "dietreport/report.h"

#include <algorithm>

#include "dietreport/daily_values.h"

namespace dietreport {

NameAndUnit SplitLabel(std::string_view label) {
  const size_t colon = label.rfind(':');
  if (colon != std::string_view::npos) label = label.substr(0, colon);
  const size_t in = label.rfind(" in ");
  if (in == std::string_view::npos) return {label, {}};
  return {label.substr(0, in), label.substr(in + 4)};
}

Report BuildReport(const ResultSet& results) {
  Report report;
  report.user = results.user_ssn;
  report.day_count = results.day_count;

  for (int j = 0; j < kNutrientCount; ++j) {
    NutrientRow& row = report.nutrients[j];
    const NameAndUnit label =
        SplitLabel(suite::kFoodRecordFields[suite::FoodRecordFieldOf(j)].label);
    row.code = suite::kNutrientNames[j];
    row.name = label.name;
    row.unit = label.unit;
    row.average = results.daily_average[j];
    row.daily_value = DailyValueOf(j);
    if (row.daily_value) row.percent = row.average / *row.daily_value * 100.0;
    for (int m = 0; m < kMealCount; ++m) row.meal_average[m] = results.meal_average[m][j];
    for (const NutrientValues& day : results.day_total) row.day_total.push_back(day[j]);
    if (!row.day_total.empty()) {
      const auto [low, high] = std::minmax_element(row.day_total.begin(), row.day_total.end());
      row.lowest = *low;
      row.highest = *high;
    }
  }

  double energy = 0;
  for (int m = 0; m < kMealCount; ++m) energy += results.meal_average[m][suite::CALO];
  for (int m = 0; m < kMealCount; ++m) {
    MealShare& share = report.meals[m];
    share.meal = suite::kMealNames[m + 1];
    share.energy = results.meal_average[m][suite::CALO];
    if (energy > 0) share.percent = share.energy / energy * 100.0;
  }
  return report;
}

}  // namespace dietreport
