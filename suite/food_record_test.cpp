#include "suite/food_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "runtime/testing/failure_of.h"
#include "runtime/text/numbers.h"
#include "suite/diet_record.h"
#include "suite/test_fixtures.h"

namespace suite {
namespace {

using testing::MemorySuite;
using testing::PadRight;
using testing::Record;

TEST(FoodRecord, StripLeadingBlanks) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"  7", "7"}, {"   ", ""}, {"7  ", "7  "}, {" 5 7", "5 7"}, {"", ""}, {"050", "050"}};
  for (const auto& [text, stripped] : cases) {
    EXPECT_EQ(StripLeadingBlanks(text), stripped) << "'" << text << "'";
  }
}

TEST(FoodRecord, BlockOfACodeCarriesOverWhenNoneMatches) {
  // One block, the calls in order: it is kept where nothing matches.
  const std::vector<std::pair<std::string, std::string>> steps = {
      {"701", ""},   {"50", "50"},   {"51", "100"}, {"701", "100"}, {"700", "700"},
      {"999", "700"}, {"050", "50"}, {"", "50"},    {"ABC", "50"},  {"100", "100"},
      {"101", "150"}, {"50.5", "100"}, {"650", "650"}, {"651", "700"}, {"-3", "50"},
  };
  rt::Text block;
  for (const auto& [code, expected] : steps) {
    FoodBlockOf(code, block);
    EXPECT_EQ(block, expected) << "code '" << code << "'";
  }
}

// The block rule test by test, as written: the reference for FoodBlockOf.
void PlainFoodBlockOf(std::string_view code, rt::Text& food_block) {
  const double v = rt::TextValue(code);
  if (v < 51) food_block = "50";
  for (int k = 2; k <= 14; ++k) {
    if (v > 50.0 * (k - 1) && v < 50.0 * k + 1) food_block = std::to_string(50 * k);
  }
}

// Codes around every bound (50 k and 50 k + 1, a few units in the last place
// either side, in 17 digits), whole and half numbers, large, negative and
// random values, and texts that read as no number.
TEST(FoodRecord, BlockOfACodeAsTheTestsInOrderGiveIt) {
  std::vector<std::string> codes = {"", "ABC", "-0", "1E39", "-1E39", "1E308", "9E99", "."};
  const auto text = [](double v) {
    char room[40];
    std::snprintf(room, sizeof(room), "%.17g", v);
    return std::string(room);
  };
  for (int k = 0; k <= 16; ++k) {
    for (const double bound : {50.0 * k, 50.0 * k + 1}) {
      double v = bound;
      for (int step = 0; step < 4; ++step) v = std::nextafter(v, -1e9);
      for (int step = 0; step < 9; ++step, v = std::nextafter(v, 1e9)) codes.push_back(text(v));
    }
  }
  for (int n = -5; n <= 800; ++n) {
    codes.push_back(std::to_string(n));
    codes.push_back(std::to_string(n) + ".5");
  }
  std::mt19937_64 random(1223);
  std::uniform_real_distribution<double> values(-100, 1000);
  for (int i = 0; i < 5000; ++i) codes.push_back(text(values(random)));
  for (const std::string& code : codes) {
    for (const char* before : {"", "100", "700"}) {
      rt::Text fast = before, plain = before;
      FoodBlockOf(code, fast);
      PlainFoodBlockOf(code, plain);
      ASSERT_EQ(fast, plain) << "code '" << code << "' after '" << before << "'";
    }
  }
}

TEST(FoodRecord, FieldsOfFullAndShortRecords) {
  const FoodComposition full = testing::FoodOf(Record("FULL", "5", {{0, "8"}, {6, "99"}, {27, "7"}}));
  EXPECT_EQ(full.food_field(0), "    8");
  EXPECT_EQ(full.food_field(6), "   99");
  EXPECT_EQ(full.food_field(27), "    7");
  EXPECT_EQ(full.food_field(1), "     ");
  // A record of 60 columns has no field from the weight on; one that ends
  // inside a field gives that field's part.
  const std::string short_record = PadRight("SHORT", 35) + " " + PadRight("1 each", 12) + "    12   583";
  ASSERT_EQ(short_record.size(), 60u);
  const FoodComposition short_food = testing::FoodOf(short_record);
  for (int i = 0; i < kFoodFieldCount; ++i) EXPECT_EQ(short_food.food_field(i), "") << i;
  EXPECT_EQ(testing::FoodOf(short_record + " 12").food_field(0), "12");
}

TEST(FoodRecord, PathOfTheCodeField) {
  MemorySuite s;
  s.Add("aNEW#/50/7", Record("SEVEN", "1", {{2, "7"}}) + "\r\n");
  s.Add("aNEW#/50/050", Record("FIFTY", "1", {{2, "50"}}) + "\r\n");
  s.Add("aNEW#/100/51", Record("FIFTY-ONE", "1", {}) + ",after a comma\r\n");
  FoodComposition food;
  // A code keeps its leading zero and loses its blanks, leading and (in the
  // file name) trailing; the record ends at a comma.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"  7", "SEVEN"}, {"050", "FIFTY"}, {"7  ", "SEVEN"}, {"51", "FIFTY-ONE"}};
  for (const auto& [code, name] : cases) {
    ReadFoodRecord(s.files, code, food);
    EXPECT_EQ(food.food_record.substr(0, name.size()), name) << code;
  }
  EXPECT_EQ(food.food_code, "51");
  EXPECT_EQ(food.food_block, "100");
  EXPECT_EQ(food.food_record, Record("FIFTY-ONE", "1", {}));
}

TEST(FoodRecord, AMissingFoodFileIsAFailureNamingItsPath) {
  MemorySuite s;
  FoodComposition food;
  const std::string failure = rt::testing::FailureOf([&] { ReadFoodRecord(s.files, " 58", food); });
  EXPECT_NE(failure.find("aNEW#\\100\\58"), std::string::npos) << failure;
}

}  // namespace
}  // namespace suite
