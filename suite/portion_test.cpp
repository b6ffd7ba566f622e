#include "suite/portion.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "suite/test_fixtures.h"

namespace suite {
namespace {

using testing::Entry;
using testing::Record;

// A table whose VolumeRatio for new number n is n itself, so the ratio
// shows which entry a lookup found.
RatioTable NumberedRatios() {
  static const auto table = [] {
    std::array<float, kServingWeightCount> t{};
    for (int i = 0; i < kServingWeightCount; ++i) t[i] = static_cast<float>(i + 1);
    return t;
  }();
  return RatioTable(table);
}

TEST(Portion, FactorOfAmountMeasureRatioAndWeight) {
  struct Case {
    std::string amount, measure;
    float ratio;
    std::string weight;
    float factor;
  };
  const std::vector<Case> cases = {
      // 226.8 / (25.2 x 8) x 1: the cup holds 9 grams of this food.
      {"1", "a cup", 25.2f, "8", 1.125f},
      {"1", "a standard serving", 25.2f, "8", 1.0f},
      {"2", "a standard serving", 25.2f, "8", 2.0f},
      {"2", "a single item as sold", 25.2f, "8", 2.0f},
      // "a gram" divides by the ratio too.
      {"100", "a gram", 1.0f, "50", 2.0f},
      {"100", "a gram", 2.0f, "50", 1.0f},
      {"1", "100", 1.0f, "50", 2.0f},
      {"1", "a teaspoon", 1.0f, "1", 4.725f},
      {"1", "a tablespoon", 1.0f, "1", 14.175f},
      {"1", "an ounce", 1.0f, "1", 28.35f},
      {"0.5", "a cup", 1.0f, "226.8", 0.5f},
      {"1", "a cup", 1.89f, "   10", 12.0f},
      // Ratio 0: the amount in servings, the measure ignored.
      {"3", "a cup", 0.0f, "50", 3.0f},
      // No weight: counted in servings as well.
      {"2", "a cup", 1.0f, "0", 2.0f},
      {"2", "a cup", 1.0f, "", 2.0f},
      // A measure with no number in front, or a name followed by a blank.
      {"2", "a handful", 1.0f, "50", 0.0f},
      {"2", "a cup ", 1.0f, "50", 0.0f},
      {"2", "A CUP", 1.0f, "50", 0.0f},
      {"many", "a cup", 1.0f, "50", 0.0f},
      {"2", "a standard serving ", 1.0f, "50", 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount + " '" + c.measure + "' ratio " + std::to_string(c.ratio) +
                 " weight '" + c.weight + "'");
    EXPECT_EQ(PortionFactorOf(c.amount, c.measure, c.ratio, c.weight), c.factor);
  }
}

TEST(Portion, RatioLookupByNewNumber) {
  struct Case {
    float n;
    std::optional<float> ratio;  // with the numbered table
  };
  const std::vector<Case> cases = {
      {1, 1},          {36, 36},       {36.5f, 36},   {36.6f, std::nullopt}, {37, 37},
      {37.4f, 37},     {252, 252},     {252.5f, std::nullopt}, {253, 253},  {253.4f, 253},
      {504, 504},      {504.5f, std::nullopt}, {505, 505}, {576, 576},       {577, 577},
      {583, 583},      {583.5f, std::nullopt}, {584, std::nullopt}, {0, std::nullopt},
      {-3, std::nullopt}, {0.4f, std::nullopt}, {0.6f, 1}, {100, 100},     {300, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("new number " + std::to_string(c.n));
    EXPECT_EQ(LookUpVolumeRatio(c.n, NumberedRatios()), c.ratio);
  }
}

TEST(Portion, MealChosenByRunningNumberInTheDay) {
  DietRecord record;
  record.day_count = 2;
  const std::array<float, 6> counts = {2, 0, 1, 0, 0, 3};
  for (int m = 1; m <= 6; ++m) record.meal_entry_count[m][1] = counts[m - 1];
  record.meal_entry_count[2][2] = 1;
  const auto only = [](int meal) {
    std::array<bool, 7> in_meal{};
    if (meal) in_meal[meal] = true;
    return in_meal;
  };
  const std::vector<int> meal_of = {0, 1, 1, 3, 6, 6, 6, 0};  // entry 7: no meal
  for (int n = 1; n <= 7; ++n) EXPECT_EQ(MealsOf(n, record, 1), only(meal_of[n])) << n;
  EXPECT_EQ(MealsOf(1, record, 2), only(2));
  // Negative counts make ranges overlap: the entry is in each.
  record.meal_entry_count[1][3] = 2;
  record.meal_entry_count[2][3] = -2;
  record.meal_entry_count[3][3] = 2;
  std::array<bool, 7> both{};
  both[1] = both[3] = true;
  EXPECT_EQ(MealsOf(1, record, 3), both);
}

TEST(Portion, EachEntryCountsInItsDay) {
  DietRecord record;
  record.meal_entry_count[1][1] = 1;
  record.meal_entry_count[4][1] = 1;
  DietListing listing;
  listing.current_day = 1;
  const FoodComposition food = testing::FoodOf(Record("A", "1", {{0, "10"}}));
  Portion portion;
  listing.current_entry = Entry("", "1", "2", "a standard serving");
  ConvertPortion(listing, food, record, NumberedRatios(), portion);
  EXPECT_EQ(portion.day_entry_number, 1.0f);
  EXPECT_TRUE(portion.in_meal[1]);
  ConvertPortion(listing, food, record, NumberedRatios(), portion);
  EXPECT_EQ(portion.day_entry_number, 2.0f);
  EXPECT_FALSE(portion.in_meal[1]);
  EXPECT_TRUE(portion.in_meal[4]);
  EXPECT_EQ(portion.portion_factor, 2.0f);
}

TEST(Portion, TheRatioBelongsToTheEntrysOwnFood) {
  DietRecord record;
  record.meal_entry_count[1][1] = 15;
  DietListing listing;
  listing.current_day = 1;
  const RatioTable ratios{kServingWeightTable};  // 3 holds 1.89, 226 holds 25.2
  const FoodComposition flour = testing::FoodOf(Record("FLOUR", "3", {{0, "10"}}));
  const std::string cup = Entry("", "1", "2", "a cup");
  // A food whose new number finds no entry is counted by its amount in
  // servings, whatever food came before it.
  for (const char* number : {"", "0", "36.6", "584", "-1"}) {
    SCOPED_TRACE(std::string("new number '") + number + "'");
    const FoodComposition unlisted = testing::FoodOf(Record("UNLISTED", number, {{0, "10"}}));
    Portion portion;
    listing.current_entry = cup;
    ConvertPortion(listing, flour, record, ratios, portion);
    EXPECT_EQ(portion.portion_factor, 24.0f);  // 226.8 / (1.89 x 10) x 2
    ConvertPortion(listing, unlisted, record, ratios, portion);
    EXPECT_EQ(portion.volume_ratio, 0.0f);
    EXPECT_EQ(portion.portion_factor, 2.0f);
    Portion first;
    ConvertPortion(listing, unlisted, record, ratios, first);
    EXPECT_EQ(first.portion_factor, 2.0f);
  }
  // A serving measure makes no lookup: the amount alone, and the next
  // entry's ratio is its own food's again.
  Portion portion;
  listing.current_entry = Entry("", "3", "2", "a standard serving");
  ConvertPortion(listing, testing::FoodOf(Record("SERVED", "226", {{0, "10"}})), record, ratios,
                 portion);
  EXPECT_EQ(portion.portion_factor, 2.0f);
  EXPECT_EQ(portion.volume_ratio, 0.0f);
  listing.current_entry = cup;
  ConvertPortion(listing, flour, record, ratios, portion);
  EXPECT_EQ(portion.volume_ratio, 1.89f);
}

}  // namespace
}  // namespace suite
