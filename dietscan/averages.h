#pragma once
// The averages: the text totals turned into numbers, then each meal's
// average per day, the average daily amount and each day's total of every
// nutrient. Single precision throughout, every step rounded.

#include "dietscan/suite_names.h"
#include "suite/diet_record.h"
#include "suite/nutrient_totals.h"

namespace dietscan {

struct NutrientAmounts {
  ByNutrient<ByDayMeal<float>> values{};  // AMNT<code>[day][meal]: each text total's value
};

struct Averages {
  ByNutrient<ByMeal<float>> meal_sums{};      // MSUM<code>[meal]
  ByNutrient<ByMeal<float>> meal_averages{};  // MAVG<code>[meal]
  ByNutrient<float> daily_averages{};         // DAVG<code>
  ByNutrient<ByDay<float>> day_totals{};      // DTOT<code>[day]
};

// The value of every total of days 1 to DayCount and meals 1 to 6.
NutrientAmounts ConvertNutrientTexts(const DietRecord& record, const NutrientTotals& totals);

// Meal sums over the days, meal averages over DayCount, the daily average
// as the sum of the six meal averages, and the day totals.
Averages ComputeAverages(const DietRecord& record, const NutrientAmounts& amounts);

}  // namespace dietscan
