#pragma once
// The running totals of every nutrient by day and meal, held as texts: each
// addition reads the old total back from its text, adds the entry's scaled
// amount and stores the text of the new sum.

#include <array>

#include "runtime/text/numbers.h"
#include "runtime/text/text.h"
#include "suite/diet_record.h"
#include "suite/food_record.h"
#include "suite/nutrients.h"
#include "suite/portion.h"

namespace suite {

template <class T>
using ByNutrient = std::array<T, kNutrientCount>;

// A text total: a double sum held as its NumberText. Only what the text
// reads as is ever used, so the cell keeps that value alone and never makes
// the text. A cell never written is the empty text, which reads as 0.
class TextTotal {
 public:
  TextTotal() = default;
  // The cell holding NumberText(sum).
  explicit TextTotal(double sum) : value_(rt::NumberTextValue(sum)) {}
  // TextValue of the text, bit for bit.
  double value() const { return value_; }

 private:
  double value_ = 0;
};

struct NutrientTotals {
  ByNutrient<ByDayMeal<TextTotal>> meal_totals{};  // ACCU<code>[day][meal]
  // EAMT<code>, the last entry's scaled amounts: each text is the NumberText
  // of its single here.
  ByNutrient<float> entry_amounts{};
};

// An entry's amount of one nutrient: the value of its food field as a
// single, times the PortionFactor, as a single. Inline: the analysis takes
// it 26 times an entry.
inline float ScaledAmount(float portion_factor, std::string_view field) {
  return portion_factor * static_cast<float>(rt::TextValue(field));
}

// Adds the 26 nutrient fields of `food`, each scaled by the PortionFactor,
// to the totals of (day, meal).
void AccumulateEntry(float day, float meal, const FoodComposition& food, const Portion& portion,
                     NutrientTotals& totals);

// How the analysis counts one entry of a food, without a diet record
// around it: its portion (PortionOf) and the 26 amounts it adds to the
// totals of its day and meal (what AccumulateEntry sets as EAMT).
struct EntryCount {
  Portion portion;
  ByNutrient<float> amounts{};
};
EntryCount CountEntry(std::string_view entry, const FoodComposition& food, RatioTable ratios);

}  // namespace suite
