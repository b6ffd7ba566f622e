#include "dietscan/nutrient_totals.h"

#include "runtime/numbers.h"

namespace dietscan {

rt::Text TextTotal::text() const { return written_ ? rt::NumberText(sum_) : rt::Text(); }

void AccumulateEntry(float day, float meal, const FoodComposition& food, const Portion& portion,
                     NutrientTotals& totals) {
  const int d = Cell(day);
  const int m = Cell(meal);
  // Each amount's text is read back as a double: the value it reads as is
  // worked out with the amount.
  ByNutrient<double> amount_value;
  for (int j = 0; j < kNutrientCount; ++j) {
    const float value = static_cast<float>(rt::TextValue(food.food_field(FoodFieldOf(j))));
    const float amount = portion.portion_factor * value;
    totals.eamt[j] = amount;
    amount_value[j] = rt::NumberTextValue(amount);
  }
  for (int j = 0; j < kNutrientCount; ++j) {
    TextTotal& total = totals.accu[j][d][m];
    total = TextTotal(total.value() + amount_value[j]);
  }
}

}  // namespace dietscan
