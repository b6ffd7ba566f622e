#include "suite/nutrient_totals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "runtime/text/numbers.h"
#include "suite/test_fixtures.h"

namespace suite {
namespace {

using testing::FoodOf;
using testing::Record;

Portion Factor(float factor) {
  Portion portion;
  portion.portion_factor = factor;
  return portion;
}

TEST(NutrientTotals, TotalsAreRebuiltFromTheirTexts) {
  NutrientTotals totals;
  // Crude fiber (field 6) and the weight are never accumulated.
  AccumulateEntry(1, 1, FoodOf(Record("A", "1", {{0, "100"}, {1, "50.5"}, {6, "99"}, {27, "7"}})),
                  Factor(2), totals);
  AccumulateEntry(1, 1, FoodOf(Record("B", "1", {{1, "0.1"}})), Factor(3), totals);
  AccumulateEntry(1, 1, FoodOf(Record("C", "1", {{1, "1/3"}, {2, "-2.5"}})), Factor(1), totals);
  AccumulateEntry(1, 2, FoodOf(Record("C", "1", {{1, "1/3"}, {2, "-2.5"}})), Factor(0), totals);
  // 2 x 50.5 = 101; then 3 x 0.1 in single precision is the text " .3",
  // whose value is added in double (101.3, not 101.3000000119); then 1
  // ("1/3" counts as 1).
  EXPECT_EQ(totals.meal_totals[WATE][1][1].value(), 102.3);
  EXPECT_EQ(totals.meal_totals[ALCO][1][1].value(), 14);
  EXPECT_EQ(totals.meal_totals[CALO][1][1].value(), -2.5);
  EXPECT_EQ(rt::NumberText(totals.entry_amounts[CALO]), " 0");  // the last entry's amounts: factor 0
  for (int j = 0; j < kNutrientCount; ++j) {
    EXPECT_EQ(totals.meal_totals[j][1][2].value(), 0) << kNutrientNames[j];
  }
  for (int j = 0; j < kNutrientCount; ++j) {
    if (j != WATE && j != CALO && j != ALCO) {
      EXPECT_EQ(totals.meal_totals[j][1][1].value(), 0) << kNutrientNames[j];
    }
  }
  // Other days and meals are left alone.
  EXPECT_EQ(totals.meal_totals[WATE][2][1].value(), 0);
  EXPECT_EQ(totals.meal_totals[WATE][1][3].value(), 0);
}

TEST(NutrientTotals, PortionFactorTwoAndWaterFiftyPointFive) {
  NutrientTotals totals;
  AccumulateEntry(1, 4, FoodOf(Record("A", "1", {{1, "50.5"}})), Factor(2), totals);
  EXPECT_EQ(rt::NumberText(totals.entry_amounts[WATE]), " 101");
  EXPECT_EQ(totals.meal_totals[WATE][1][4].value(), 101);
  EXPECT_EQ(totals.meal_totals[WATE][1][1].value(), 0);
}

TEST(NutrientTotals, EveryTotalIsWhatItsTextsReadAs) {
  // The totals against the plain rule, over records whole and cut short
  // (the fields then cut or gone) with random field texts and factors: the
  // field read as a single, times the factor, the amount's text read back,
  // added to the total's text read back, and the sum's text.
  std::mt19937_64 random(0x5eed9);
  static const char kCharacters[] = "  .0123456789-+";
  const auto field_text = [&] {
    std::string text;
    switch (random() % 3) {
      case 0:  // any characters a field may hold
        for (int i = 0; i < 5; ++i) text += kCharacters[random() % (sizeof kCharacters - 1)];
        return text;
      case 1:  // a whole number
        return std::to_string(random() % 100000);
      default:  // a decimal
        text = std::to_string(random() % 10000);
        text.insert(text.size() - std::min<size_t>(text.size(), random() % 5), ".");
        return text.substr(0, 5);
    }
  };
  NutrientTotals totals;
  ByNutrient<ByDayMeal<double>> sums{};
  const float factors[] = {0, 1, 0.5f, 2.5f, 1 / 3.0f, 14.175f / 28.35f, 123.456f};
  for (int entry = 0; entry < 400; ++entry) {
    std::map<int, std::string> fields;
    for (int i = 0; i < kFoodFieldCount; ++i) fields[i] = field_text();
    std::string record = Record("Food", "1", fields);
    if (random() % 3 == 0) record.resize(random() % record.size());
    const FoodComposition food = FoodOf(record);
    const float factor = factors[random() % std::size(factors)];
    const int day = 1 + static_cast<int>(random() % 3), meal = 1 + static_cast<int>(random() % 6);
    AccumulateEntry(static_cast<float>(day), static_cast<float>(meal), food, Factor(factor),
                    totals);
    for (int j = 0; j < kNutrientCount; ++j) {
      const std::string field(food.food_field(FoodFieldOf(j)));
      const float amount = factor * static_cast<float>(rt::TextValue(field));
      ASSERT_EQ(std::bit_cast<std::uint32_t>(totals.entry_amounts[j]), std::bit_cast<std::uint32_t>(amount))
          << '"' << field << '"';
      double& sum = sums[j][day][meal];
      rt::NumberTextBuffer buffer;
      sum = rt::TextValue(rt::NumberText(sum + rt::TextValue(rt::NumberText(amount)), buffer));
      const TextTotal& total = totals.meal_totals[j][day][meal];
      ASSERT_EQ(std::bit_cast<std::uint64_t>(total.value()), std::bit_cast<std::uint64_t>(sum))
          << '"' << field << "\" times " << factor << " in day " << day << ", meal " << meal;
    }
  }
}

// One entry counted alone gives the portion ConvertPortion sets and the
// amounts AccumulateEntry adds, for named, serving and gram measures and a
// food counted in servings.
TEST(NutrientTotals, AnEntryCountedAloneIsCountedAsInTheAnalysis) {
  const RatioTable ratios{kServingWeightTable};  // new number 3 holds 1.89
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1.5", "a cup"}, {"2", "a standard serving"}, {"1", "150"}, {".5", "a teaspoon"}};
  for (const char* new_number : {"3", "1"}) {  // 1 holds 0: counted in servings
    const FoodComposition food =
        FoodOf(Record("F", new_number, {{0, "244"}, {1, "215"}, {2, "148.8"}, {27, "7"}}));
    for (const auto& [amount, measure] : cases) {
      SCOPED_TRACE(std::string(new_number) + " " + amount + " " + measure);
      const std::string entry = testing::Entry("F", "57", amount, measure);
      const EntryCount alone = CountEntry(entry, food, ratios);
      DietRecord record;
      record.meal_entry_count[2][1] = 1;
      DietListing listing;
      listing.current_day = 1;
      listing.current_entry = entry;
      Portion portion;
      ConvertPortion(listing, food, record, ratios, portion);
      EXPECT_EQ(alone.portion.portion_factor, portion.portion_factor);
      EXPECT_EQ(alone.portion.volume_ratio, portion.volume_ratio);
      NutrientTotals totals;
      AccumulateEntry(1, 2, food, portion, totals);
      for (int j = 0; j < kNutrientCount; ++j) EXPECT_EQ(alone.amounts[j], totals.entry_amounts[j]) << j;
    }
  }
}

}  // namespace
}  // namespace suite
