#pragma once
// The nutrient list and the labelled fields of a food composition record:
// the names every table, screen and result file of the suite uses. Plain
// constants with no dependency, so that any program reading the result files
// names the nutrients exactly as the food screen labels them.

#include <array>
#include <string_view>

namespace suite {

// The 26 accumulated nutrients, in the order of every table and result file.
enum NutrientCode : int {
  WATE, CALO, PROT, FAT, CARB, CALC, IRON, MAGN, PHOS, POTA, SODI, ZINC, VITC,
  THIA, RIBO, NIAC, VIB6, FOLA, VB12, VITA, VITE, SATF, MONO, POLY, CHOL, ALCO,
};
inline constexpr int kNutrientCount = 26;
// The four-letter codes, indexed by NutrientCode.
extern const std::array<std::string_view, kNutrientCount> kNutrientNames;

// Meals by MealCode 1 to 6 (index 0 unused): the names the listing shows.
extern const std::array<std::string_view, 7> kMealNames;

// The fields of a food composition record, by their 1-based columns.
struct FoodRecordField {
  std::string_view label;
  long column;
  long width;
};
// The 32 shown fields in record order: name, serving, old and new number,
// then the weight and the 27 nutrient fields of 5 columns every 6 from 62.
extern const std::array<FoodRecordField, 32> kFoodRecordFields;

// The index into kFoodRecordFields of the field that feeds a nutrient: the
// weight is field 4, water 5, and crude fiber (field 10, never accumulated)
// sits between carbohydrate and calcium.
constexpr int FoodRecordFieldOf(int nutrient) { return nutrient < 5 ? nutrient + 5 : nutrient + 6; }

}  // namespace suite
