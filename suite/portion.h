#pragma once
// Portion conversion: the eaten amount and household measure of the entry in
// hand turned into the PortionFactor (how many record servings it stands
// for), and the meal the entry belongs to found from its running number in
// the day.

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "suite/diet_listing.h"
#include "suite/diet_record.h"
#include "suite/food_record.h"
#include "suite/serving_weight_table.h"

namespace suite {

// The VolumeRatio of every new number 1 to 583 (the serving-weight table,
// unless a test hands in its own).
using RatioTable = std::span<const float, kServingWeightCount>;

struct Portion {
  float volume_ratio = 0;  // of the entry's food; 0 for a serving measure or no entry
  float portion_factor = 0;
  float day_entry_number = 0;  // the entry's running number in its day
  // in_meal[k]: the range of meal k (1 to 6) holds the entry. With counts
  // of 0 or more that is one meal at most; negative counts can make ranges
  // overlap, and the entry then counts in each.
  std::array<bool, 7> in_meal{};
};

// The measures that count the amount in record servings.
bool IsServingMeasure(std::string_view measure);

// The VolumeRatio of new number `n`, or nothing when the table has no
// entry for it (see the block rule in portion.cpp).
std::optional<float> LookUpVolumeRatio(float n, RatioTable ratios);

// The VolumeRatio of a food's new number (columns 56 to 60 of its record),
// 0 when the table has no entry for it.
float VolumeRatioOf(const FoodComposition& food, RatioTable ratios);

// Whether a measure other than a serving measure turns into servings through
// grams for a food of this ratio whose serving weighs `grams_of_serving`
// (the value of its weight field, as a single): the ratio and the weight are
// not 0. Otherwise the amount counts in servings.
inline bool CountsByVolume(float ratio, float grams_of_serving) {
  // A serving of no weight cannot be scaled by grams: such a food counts in
  // servings, as one without a ratio does.
  return ratio != 0 && grams_of_serving != 0;
}

// Servings of a food whose VolumeRatio is `ratio` and whose serving weighs
// `weight` grams, for an amount and a measure as the entry holds them.
float PortionFactorOf(std::string_view amount, std::string_view measure, float ratio,
                      std::string_view weight);

// The meals whose range of running numbers in the day holds
// `day_entry_number`, by the day's meal counts: meal k takes the numbers
// above C1 + ... + C(k-1) up to C1 + ... + Ck.
std::array<bool, 7> MealsOf(float day_entry_number, const DietRecord& record, float day);

// The VolumeRatio and the PortionFactor of an entry (a DietEntry: its
// amount of columns 81 to 100 and its measure from 101) for its food: the
// ratio of the food's new number, 0 for a serving measure or a number the
// table has no entry for, and the servings the amount and measure stand for.
// The day entry number and the meals are left as they are.
void PortionOf(std::string_view entry, const FoodComposition& food, RatioTable ratios,
               Portion& portion);

// Sets the PortionFactor of the entry in hand (PortionOf), counts it in
// its day and finds its meal.
void ConvertPortion(const DietListing& listing, const FoodComposition& food,
                    const DietRecord& record, RatioTable ratios, Portion& portion);

}  // namespace suite
