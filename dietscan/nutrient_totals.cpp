#include "dietscan/nutrient_totals.h"

#include "runtime/numbers.h"

namespace dietscan {

void AccumulateEntry(float day, float meal, const FoodComposition& food, const Portion& portion,
                     NutrientTotals& totals) {
  const int d = Cell(day);
  const int m = Cell(meal);
  // Texts are written in place (a cell keeps its room from one entry to the
  // next), each with the value that reading it gives.
  rt::NumberTextBuffer buffer;
  ByNutrient<double> amount_value;
  for (int j = 0; j < kNutrientCount; ++j) {
    const float value = static_cast<float>(rt::TextValue(food.food_fields[FoodFieldOf(j)]));
    const float amount = portion.portion_factor * value;
    totals.eamt[j].assign(rt::NumberText(amount, buffer));
    amount_value[j] = buffer.value;  // TextValue of the amount's text
  }
  for (int j = 0; j < kNutrientCount; ++j) {
    const double sum = totals.accu_value[j][d][m] + amount_value[j];
    totals.accu[j][d][m].assign(rt::NumberText(sum, buffer));
    totals.accu_value[j][d][m] = buffer.value;
  }
}

}  // namespace dietscan
