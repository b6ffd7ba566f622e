#include "suite/nutrient_totals.h"

#include <array>

#include "runtime/text/numbers.h"

namespace suite {

void AccumulateEntry(float day, float meal, const FoodComposition& food, const Portion& portion,
                     NutrientTotals& totals) {
  const int d = Cell(day);
  const int m = Cell(meal);
  const float factor = portion.portion_factor;
  const auto add = [&](int j, std::string_view field) {
    const float amount = ScaledAmount(factor, field);
    totals.entry_amounts[j] = amount;
    // The amount's text is read back as a double, and so is the sum's.
    TextTotal& total = totals.meal_totals[j][d][m];
    total = TextTotal(total.value() + rt::NumberTextValue(amount));
  };
  const std::string_view record = food.food_record;
  if (record.size() >= kFullFoodRecord) {
    // Every field whole: 5 bytes at a fixed place.
    constexpr auto kFieldAt = [] {
      std::array<size_t, kNutrientCount> at{};
      for (int j = 0; j < kNutrientCount; ++j) at[j] = kFirstFieldAt + 6 * FoodFieldOf(j);
      return at;
    }();
    for (int j = 0; j < kNutrientCount; ++j) {
      add(j, std::string_view(record.data() + kFieldAt[j], 5));
    }
  } else {
    for (int j = 0; j < kNutrientCount; ++j) add(j, food.food_field(FoodFieldOf(j)));
  }
}

EntryCount CountEntry(std::string_view entry, const FoodComposition& food, RatioTable ratios) {
  EntryCount count;
  PortionOf(entry, food, ratios, count.portion);
  for (int j = 0; j < kNutrientCount; ++j) {
    count.amounts[j] = ScaledAmount(count.portion.portion_factor, food.food_field(FoodFieldOf(j)));
  }
  return count;
}

}  // namespace suite
