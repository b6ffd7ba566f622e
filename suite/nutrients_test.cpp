#include "suite/nutrients.h"

#include <gtest/gtest.h>

#include <string_view>

#include "suite/food_record.h"

namespace suite {
namespace {

// A reader of the result files names a nutrient by the food record field
// that feeds it; the two index schemes must agree for every nutrient.
TEST(Nutrients, EachCodeNamesTheFieldThatFeedsIt) {
  struct Case {
    NutrientCode code;
    std::string_view label;
    long column;
  };
  const Case cases[] = {
      {WATE, "Water in grams:  ", 68},          {CALC, "Calcium in milligrams:  ", 104},
      {CARB, "Carbohydrate in grams:  ", 92},   {MAGN, "Magnesium in grams:  ", 116},
      {ALCO, "Alcohol in milligrams:  ", 224},  {VITE, "Vitamin E in IU:  ", 194},
  };
  for (const Case& c : cases) {
    const FoodRecordField& field = kFoodRecordFields[FoodRecordFieldOf(c.code)];
    EXPECT_EQ(field.label, c.label) << kNutrientNames[c.code];
    EXPECT_EQ(field.column, c.column) << kNutrientNames[c.code];
  }
  for (int n = 0; n < kNutrientCount; ++n) {
    EXPECT_EQ(FoodRecordFieldOf(n), FoodFieldOf(n) + 4) << kNutrientNames[n];
    EXPECT_NE(FoodRecordFieldOf(n), 10) << "crude fiber is never accumulated";
  }
}

}  // namespace
}  // namespace suite
