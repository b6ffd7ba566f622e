#pragma once
// What the report shows, computed once from a result set: each nutrient by
// name and unit with its daily average, its share of the Daily Value and
// its lowest and highest day total, and each meal's share of the day's food
// energy. The text, CSV and JSON forms all render this one value.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dietreport/result_set.h"

namespace dietreport {

struct NutrientRow {
  std::string_view code;                         // "WATE"
  std::string_view name;                         // "Water", as the food record labels it
  std::string_view unit;                         // "grams"
  float average = 0;                             // daily average (L file)
  std::optional<double> daily_value;             // reference amount in `unit`
  std::optional<double> percent;                 // average as a percentage of it
  float lowest = 0, highest = 0;                 // smallest and largest day total
  std::array<float, kMealCount> meal_average{};  // H file, meal 1 first
  std::vector<float> day_total;                  // M file, day 1 first
};

struct MealShare {
  std::string_view meal;          // "BFST"
  float energy = 0;               // food energy meal average, kcal
  std::optional<double> percent;  // of the six meals' energy; none when that is not above 0
};

struct Report {
  std::string user;  // the user number text, as read
  float day_count = 0;
  std::array<NutrientRow, kNutrientCount> nutrients{};
  std::array<MealShare, kMealCount> meals{};
};

// The name and unit in a food record label "Magnesium in grams:  ".
struct NameAndUnit {
  std::string_view name, unit;
};
NameAndUnit SplitLabel(std::string_view label);

Report BuildReport(const ResultSet& results);

}  // namespace dietreport
