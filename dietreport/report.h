#pragma once
// What the report shows, computed once from a result set: each nutrient by
// name and unit with its daily average, its Daily Value (a goal or an upper
// limit) and its share of it, its lowest and highest day total, and, for a
// life-stage group, its Dietary Reference Intake and upper level; each
// meal's share of the day's food energy; and the food energy by source
// beside the acceptable ranges. The text, CSV and JSON forms all render this
// one value.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dietreport/daily_values.h"
#include "dietreport/food_sources.h"
#include "dietreport/reference_intakes.h"
#include "dietreport/result_set.h"

namespace dietreport {

struct NutrientRow {
  int nutrient = 0;                              // suite::NutrientCode
  std::string_view code;                         // "WATE"
  std::string_view name;                         // "Water", the report's spelling
  std::string_view unit;                         // "grams", the records' unit of every amount
  float average = 0;                             // daily average (L file)
  std::optional<DailyValue> daily_value;         // in `unit`
  std::optional<double> percent;                 // average as a percentage of it
  float lowest = 0, highest = 0;                 // smallest and largest day total
  std::array<float, kMealCount> meal_average{};  // H file, meal 1 first
  std::vector<float> day_total;                  // M file, day 1 first
  // For a life-stage group: its reference intake (in `unit`) and the
  // average as percentages of it and of its upper level.
  std::optional<ReferenceIntake> intake;
  std::optional<double> intake_percent, upper_percent;
};

struct MealShare {
  std::string_view meal;          // "BFST"
  float energy = 0;               // food energy meal average, kcal
  std::optional<double> percent;  // of the six meals' energy; none when that is not above 0
  // The shares rounded to whole percents and to tenths, each set adding up
  // to 100 (largest remainders): what the chart and the data forms show.
  long whole_percent = 0;
  double tenth_percent = 0;
};

// Food energy from one source: its grams a day times its energy a gram.
struct EnergySource {
  std::string_view name;  // "Protein"
  int nutrient = 0;
  double grams = 0;
  double kcal_per_gram = 0;
  double kcal = 0;
  std::optional<double> percent;  // of the recorded food energy; none without it
  std::optional<Range> range;     // the acceptable range, percent of food energy
};

struct EnergyBySource {
  // Protein, fat, saturated fat (a part of fat), carbohydrate, alcohol.
  std::array<EnergySource, 5> sources{};
  double recorded_kcal = 0;            // the daily average of food energy
  double sum_kcal = 0;                 // of protein, fat, carbohydrate and alcohol
  std::optional<double> sum_percent;   // of the recorded food energy
};

struct Report {
  std::string user;      // the user number text, as read
  float day_count = 0;
  size_t whole_days = 0;  // day totals in the M file: days 1 to whole_days
  std::array<NutrientRow, kNutrientCount> nutrients{};
  std::array<MealShare, kMealCount> meals{};
  EnergyBySource energy;
  std::optional<LifeStage> life_stage;
  // With --sources: what each food gave, of every nutrient or of one.
  std::optional<FoodSources> sources;
  int sources_of = -1;  // a suite::NutrientCode, or -1 for all
};

// Percentages rounded to `decimals` so that, when they add up to 100 before
// rounding, they still do: each is rounded down and the units of the last
// place left over go to the largest remainders (the earlier of equal ones).
std::vector<double> RoundedToTotal(const std::vector<double>& percents, int decimals);

Report BuildReport(const ResultSet& results, std::optional<LifeStage> life_stage = std::nullopt);

}  // namespace dietreport
