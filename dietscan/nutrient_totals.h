#pragma once
// The running totals of every nutrient by day and meal, held as texts: each
// addition reads the old total back from its text, adds the entry's scaled
// amount and stores the text of the new sum.

#include <array>

#include "dietscan/diet_record.h"
#include "dietscan/food_record.h"
#include "dietscan/nutrients.h"
#include "dietscan/portion.h"
#include "runtime/text.h"

namespace dietscan {

template <class T>
using ByNutrient = std::array<T, kNutrientCount>;

struct NutrientTotals {
  ByNutrient<ByDayMeal<rt::Text>> accu{};  // ACCU<code>[day][meal]; empty reads as 0
  // What TextValue reads from each cell of accu, bit for bit, kept as the
  // cell is written: an addition starts from its total's text without
  // reading the text again. Written only together with accu.
  ByNutrient<ByDayMeal<double>> accu_value{};
  ByNutrient<rt::Text> eamt{};  // the last entry's scaled amounts
};

// Adds the 26 nutrient fields of `food`, each scaled by the PortionFactor,
// to the totals of (day, meal).
void AccumulateEntry(float day, float meal, const FoodComposition& food, const Portion& portion,
                     NutrientTotals& totals);

}  // namespace dietscan
