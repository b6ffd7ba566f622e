/*
 * Defines the constant tables that name the nutrients and meals and place the labelled fields in a
 * food record.
 */
#include "suite/nutrients.h"

namespace suite {

// The order must match NutrientCode, whose value is the index: CALC is 5, the sixth name. A list
// cut short would still compile, with empty names at its end.
const std::array<std::string_view, kNutrientCount> kNutrientNames = {
    "WATE", "CALO", "PROT", "FAT",  "CARB", "CALC", "IRON", "MAGN", "PHOS",
    "POTA", "SODI", "ZINC", "VITC", "THIA", "RIBO", "NIAC", "VIB6", "FOLA",
    "VB12", "VITA", "VITE", "SATF", "MONO", "POLY", "CHOL", "ALCO",
};

// The empty first name lets meal codes index directly, so 3 gives SUPPER.
const std::array<std::string_view, 7> kMealNames = {
    "", "BFST", "LUNCH", "SUPPER", "MORSNK", "AFTSNK", "EVESNK",
};

// FoodRecordFieldOf relies on this order: carbohydrate, nutrient 4, is entry 9, but calcium,
// nutrient 5, is entry 11, past crude fiber. From entry 4 on, the column is 62 + 6 x (entry - 4),
// so alcohol, entry 31, starts at 224.
const std::array<FoodRecordField, 32> kFoodRecordFields = {{
    {"Name:  ", 1, 35},
    {"Serving:  ", 37, 12},
    {"Old number:  ", 50, 5},
    {"New number:  ", 56, 5},
    {"Weight in grams:  ", 62, 5},
    {"Water in grams:  ", 68, 5},
    {"Food energy in kcal:  ", 74, 5},
    {"Protein in grams:  ", 80, 5},
    {"Total fat in grams:  ", 86, 5},
    {"Carbohydrate in grams:  ", 92, 5},
    {"Crude fiber in grams:  ", 98, 5},
    {"Calcium in milligrams:  ", 104, 5},
    {"Iron in milligrams:  ", 110, 5},
    {"Magnesium in grams:  ", 116, 5},
    {"Phosphorous in milligrams:  ", 122, 5},
    {"Potassium in milligrams:  ", 128, 5},
    {"Sodium in milligrams:  ", 134, 5},
    {"Zinc in milligrams:  ", 140, 5},
    {"Vitamin C in milligrams:  ", 146, 5},
    {"Thiamine in milligrams:  ", 152, 5},
    {"Riboflavin in milligrams:  ", 158, 5},
    {"Niacin in milligrams:  ", 164, 5},
    {"Vitamin B6 in milligrams:  ", 170, 5},
    {"Folic acid (folacin) in micrograms:  ", 176, 5},
    {"Vitamin B12 in micrograms:  ", 182, 5},
    {"Vitamin A in IU:  ", 188, 5},
    {"Vitamin E in IU:  ", 194, 5},
    {"Saturated fat in grams:  ", 200, 5},
    {"Monosaturated fat in grams:  ", 206, 5},
    {"Polyunsaturated fat in grams:  ", 212, 5},
    {"Cholesterol in milligrams:  ", 218, 5},
    {"Alcohol in milligrams:  ", 224, 5},
}};

}  // namespace suite
