#include "dietrecord/record_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dietrecord/entry_rules.h"
#include "dietrecord/test_foods.h"

namespace dietrecord {
namespace {

// Two days: the first with entries in two meals, one of a code no food has
// and one whose amount and measure are too long for their column; the
// second with nothing.
TEST(RecordListing, EveryEntryMealAndDayWithItsGramsAndEnergy) {
  testing::FoodSuite suite;
  Diet diet;
  diet.days = 3;
  diet.meals[1][1] = {{"Milk", "57", "2", "a standard serving"},
                      {"Muffin", "7", "1", "a single item as sold"}};
  diet.meals[1][5] = {{"Lost food", "999", "1", "a cup"},
                      {"Muffins", "7", "0.333333333333333333", "a single item as sold"}};
  diet.meals[3][6] = {{"Muffins", "7", "1E20", "a standard serving"},
                      {"Milk", "57", "40000", "a standard serving"}};
  const RecordListing listing = ListRecord(diet, suite.foods);
  const std::vector<std::string> expected = {
      "Diet record of user 42: 3 days, 6 entries.",
      "",
      "NO. FOOD                                 AMOUNT AND MEASURE        GRAMS    KCAL",
      "",
      "Day 1",
      "BFST",
      "  1 Milk whole                           2 a standard serving      488.0   297.6",
      "  2 Muffins oat bran                     1 a single item as sold    57.0   154.0",
      "    BFST in all: 2 entries                                         545.0   451.6",
      "AFTSNK",
      "  1 Lost food                            1 a cup                     0.0     0.0",
      "    Not counted: no food has the code 999 (the codes run from 1 to 700).",
      "  2 Muffins oat bran                     0.333333333333333333 a     19.0    51.3",
      "                                         single item as sold",
      "    AFTSNK in all: 2 entries                                        19.0    51.3",
      "Day 1 in all: 4 entries                                            564.0   502.9",
      "",
      "Day 2",
      "    Nothing is recorded on Day 2.",
      "Day 2 in all: 0 entries                                              0.0     0.0",
      "",
      "Day 3",
      "EVESNK",
      "  1 Muffins oat bran                     1E20 a standard serving 5.7e+21 1.5e+22",
      "  2 Milk whole                           40000 a standard        9760000 5952000",
      "                                         serving",
      "    EVESNK in all: 2 entries                                     5.7e+21 1.5e+22",
      "Day 3 in all: 2 entries                                          5.7e+21 1.5e+22",
      "",
      "All 3 days: 6 entries                                            5.7e+21 1.5e+22",
  };
  EXPECT_EQ(ListingLines(listing, "42"), expected);
}

// A number alone as the measure is the analysis's nominal grams, which the
// food's ratio turns into other grams: it does not read as the weight that
// counts exactly those grams.
TEST(RecordListing, NominalGramsDoNotReadAsAWeight) {
  testing::FoodSuite suite;
  std::string why;
  const Food* milk = suite.foods.Find("57", &why);
  ASSERT_NE(milk, nullptr) << why;
  const TakenPortion weight = TakePortion("1", "150 g", *milk);
  ASSERT_EQ(weight.problem, "");
  Diet diet;
  diet.days = 1;
  diet.meals[1][1] = {{"Milk", "57", "1", "150"},
                      {"Milk", "57", weight.amount, weight.measure, weight.given}};
  const std::vector<std::string> lines = ListingLines(ListRecord(diet, suite.foods), "42");
  ASSERT_GE(lines.size(), 8u);
  // The amount and measure fill columns 42 to 64, the grams follow.
  EXPECT_EQ(lines[6].substr(0, 58), "  1 Milk whole                           1 x 150 nominal g");
  EXPECT_EQ(lines[7].substr(0, 50), "  2 Milk whole                           1 x 150 g");
  EXPECT_NE(lines[6].substr(63), lines[7].substr(63));
}

TEST(RecordListing, WordsAreNeverBrokenAcrossRows) {
  struct Case {
    std::string text;
    size_t width;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"this food is counted in servings", 10, {"this food", "is counted", "in", "servings"}},
      {"  blanks   between  ", 20, {"blanks between"}},
      {"", 5, {}},
      {"exactly", 7, {"exactly"}},
      // Only a word longer than a row is cut.
      {"a abcdefghij b", 4, {"a", "abcd", "efgh", "ij b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapWords(c.text, c.width), c.rows) << c.text;
}

TEST(RecordListing, OneIsSingular) {
  // A portion that shows as 1 is one serving, also where it is not exactly 1.
  testing::FoodSuite suite;
  std::string why;
  const Food* milk = suite.foods.Find("57", &why);
  ASSERT_NE(milk, nullptr) << why;
  const Entry almost_one{"Milk", "57", "0.99999", "a standard serving"};
  EXPECT_EQ(PortionLine(almost_one, *milk, PreviewEntry(almost_one, *milk, suite.foods.ratios())),
            "0.99999 a standard serving: 1 serving of 1 serving (244 g), 244 g, 148.8 kcal");
  EXPECT_EQ(CountOf("1", "serving", "servings"), "1 serving");
  EXPECT_EQ(CountOf("1.5", "serving", "servings"), "1.5 servings");
  EXPECT_EQ(CountOf("0", "entry", "entries"), "0 entries");
  EXPECT_EQ(CountOf("11", "day", "days"), "11 days");
}

}  // namespace
}  // namespace dietrecord
