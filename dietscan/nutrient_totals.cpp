#include "dietscan/nutrient_totals.h"

#include "runtime/numbers.h"

namespace dietscan {

void AccumulateEntry(float day, float meal, const FoodComposition& food, const Portion& portion,
                     NutrientTotals& totals) {
  const int d = Cell(day);
  const int m = Cell(meal);
  // Texts are written in place: a cell keeps its room from one entry to the
  // next.
  rt::NumberTextBuffer buffer;
  for (int j = 0; j < kNutrientCount; ++j) {
    const float value = static_cast<float>(rt::TextValue(food.food_fields[FoodFieldOf(j)]));
    const float amount = portion.portion_factor * value;
    totals.eamt[j].assign(rt::NumberText(amount, buffer));
  }
  for (int j = 0; j < kNutrientCount; ++j) {
    const double sum = rt::TextValue(totals.accu[j][d][m]) + rt::TextValue(totals.eamt[j]);
    totals.accu[j][d][m].assign(rt::NumberText(sum, buffer));
  }
}

}  // namespace dietscan
