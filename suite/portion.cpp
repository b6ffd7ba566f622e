#include "suite/portion.h"

#include <array>

#include "runtime/text/numbers.h"

namespace suite {

namespace {

// Household measures and the nominal grams that replace them.
struct NamedMeasure {
  std::string_view name, grams;
};
constexpr std::array<NamedMeasure, 5> kNamedMeasures = {{
    {"a teaspoon", "4.725"},
    {"a tablespoon", "14.175"},
    {"a cup", "226.8"},
    {"an ounce", "28.35"},
    {"a gram", "1"},
}};

float Single(std::string_view text) { return static_cast<float>(rt::TextValue(text)); }

}  // namespace

bool IsServingMeasure(std::string_view measure) {
  return measure == "a standard serving" || measure == "a single item as sold";
}

std::optional<float> LookUpVolumeRatio(float n, RatioTable ratios) {
  // Seventeen blocks of 36 numbers (the last of 7), each tried only under
  // its own condition; a fractional n just below a block's first number, or
  // between 252 and 253 or 504 and 505, finds no entry.
  std::optional<float> found;
  const auto try_block = [&found, n, ratios](int k) {
    const int size = k == 17 ? kServingWeightCount - 36 * 16 : 36;
    const float i = rt::NearestWhole(static_cast<float>(n - static_cast<float>(36 * (k - 1))));
    if (i >= 1 && i <= size) found = ratios[36 * (k - 1) + Cell(i) - 1];
  };
  const auto from_block_start = [n](int k) { return n - static_cast<float>(36 * (k - 1)) >= 1; };
  const float above_half = n - 252.0f;

  if (n <= 252) try_block(1);
  for (int k = 2; k <= 7; ++k) {
    if (n <= 252 && from_block_start(k)) try_block(k);
  }
  if (above_half >= 1 && above_half <= 252) try_block(8);
  for (int k = 9; k <= 14; ++k) {
    if (above_half <= 252 && from_block_start(k)) try_block(k);
  }
  for (int k = 15; k <= 17; ++k) {
    if (from_block_start(k)) try_block(k);
  }
  return found;
}

float VolumeRatioOf(const FoodComposition& food, RatioTable ratios) {
  const float n = Single(Columns(food.food_record, 56, 5));
  return LookUpVolumeRatio(n, ratios).value_or(0.0f);
}

float PortionFactorOf(std::string_view amount, std::string_view measure, float ratio,
                      std::string_view weight) {
  for (const NamedMeasure& named : kNamedMeasures) {
    if (measure == named.name) measure = named.grams;
  }
  const float servings = Single(amount);
  if (IsServingMeasure(measure)) return servings;
  const float grams_of_serving = Single(weight);
  if (!CountsByVolume(ratio, grams_of_serving)) return servings;
  const double factor = static_cast<double>(Single(measure)) /
                        (static_cast<double>(ratio) * static_cast<double>(grams_of_serving)) *
                        static_cast<double>(servings);
  return static_cast<float>(factor);
}

std::array<bool, 7> MealsOf(float day_entry_number, const DietRecord& record, float day) {
  std::array<bool, 7> in_meal{};
  float before = 0;
  const int cell = Cell(day);
  for (int k = 1; k <= 6; ++k) {
    const float through = before + record.meal_entry_count[k][cell];
    in_meal[k] = before < day_entry_number && day_entry_number <= through;
    before = through;
  }
  return in_meal;
}

void PortionOf(std::string_view entry, const FoodComposition& food, RatioTable ratios,
               Portion& portion) {
  const std::string_view amount = Columns(entry, 81, 20);
  const std::string_view measure = Columns(entry, 101, 30);
  // The ratio belongs to the entry's own food: serving measures make no
  // lookup, and a new number the table has no entry for (blank, 0,
  // fractional, above 583) gives 0, so the entry counts by its amount in
  // servings. Nothing carries over from the entry before.
  portion.volume_ratio = IsServingMeasure(measure) ? 0.0f : VolumeRatioOf(food, ratios);
  portion.portion_factor =
      PortionFactorOf(amount, measure, portion.volume_ratio, food.food_field(0));
}

void ConvertPortion(const DietListing& listing, const FoodComposition& food,
                    const DietRecord& record, RatioTable ratios, Portion& portion) {
  PortionOf(listing.current_entry, food, ratios, portion);
  portion.day_entry_number = portion.day_entry_number + 1;
  portion.in_meal = MealsOf(portion.day_entry_number, record, listing.current_day);
}

}  // namespace suite
