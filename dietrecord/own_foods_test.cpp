#include "dietrecord/own_foods.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "dietrecord/test_foods.h"
#include "runtime/base/failure.h"
#include "runtime/files/files.h"
#include "runtime/testing/failure_of.h"
#include "runtime/testing/faulty_filesystem.h"
#include "suite/nutrients.h"

namespace dietrecord {
namespace {

using testing::FoodSuite;

using rt::testing::FailureOf;

// A field's 5 columns hold as many decimals as fit.
TEST(OwnFoods, AFigureTakesTheFiveColumnsOfItsField) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{0, "0"}, {148.8, "148.8"}, {0.025, "0.025"}, {0.01234, ".0123"},
               {12345, "12345"}, {99999.4, "99999"}, {1234.56, "1235"}, {0.00001, "0"}};
  for (const auto& c : cases) EXPECT_EQ(FieldText(c.value), c.text) << c.value;
  EXPECT_EQ(FieldText(99999.5), std::nullopt);
  EXPECT_EQ(FieldText(-1), std::nullopt);
}

// An own food's record: its name, serving, the mark, no table number, and
// each figure in its field; nutrients left out count 0.
TEST(OwnFoods, ARowIsAFoodRecordOfTheDatabasesColumns) {
  const OwnFoods read = ReadOwnFoodsCsv(
      "\xEF\xBB\xBFName,Serving,Grams,calo,FIBE,ALCO\r\n"
      "Rye bread from the market,1 slice,40,\"90,5\",2.5,\r\n"
      "\r\n"
      "Caf\xC3\xA9 cake,,1/2,1e2,0,3\r\n");
  ASSERT_FALSE(read.refusal.has_value()) << read.refusal->Sentence();
  ASSERT_EQ(read.foods.size(), 2u);
  std::string problem;
  const std::optional<std::string> record = OwnFoodRecord(read.foods[0], &problem);
  ASSERT_TRUE(record.has_value()) << problem;
  std::string expected = "Rye bread from the market           1 slice        own     0    40";
  for (int field = 1; field < 28; ++field) {
    expected += field == 2 ? "  90.5" : field == 6 ? "   2.5" : "     0";
  }
  EXPECT_EQ(*record, expected);
  EXPECT_EQ(read.foods[1].name, "Caf\x82 cake");
  EXPECT_EQ(read.foods[1].serving, "1 serving");
  EXPECT_EQ(read.foods[1].fields[0], 0.5);
  EXPECT_EQ(read.foods[1].fields[suite::FoodFieldOf(suite::CALO)], 100);
  EXPECT_EQ(read.foods[1].fields[suite::FoodFieldOf(suite::ALCO)], 3);
}

// What an own foods CSV or a recipe may not hold, each refused whole with
// its line and field.
TEST(OwnFoods, EachRefusalNamesItsLineAndField) {
  FoodSuite s;
  const std::string header = "name,serving,grams,CALO\n";
  struct Case {
    bool recipe;
    std::string csv;
    long line;
    std::string field, what;
  };
  const std::vector<Case> cases = {
      {false, "", 1, "", "there is no header (name,serving,grams)"},
      {false, "name,grams\n", 1, "", "the header does not start name,serving,grams"},
      {false, "name,serving,grams,KCAL\n", 1, "",
       "\"KCAL\" is none of the nutrient codes (WATE, CALO, PROT, FAT, CARB, FIBE, CALC, ...)"},
      {false, "name,serving,grams,CALO,calo\n", 1, "", "CALO stands twice in the header"},
      {false, header, 1, "", "the file holds no food"},
      {false, header + "Bread,1 slice,40\n", 2, "", "3 fields, where the header has 4"},
      {false, header + ",1 slice,40,90\n", 2, "name", "a food needs a name"},
      {false, header + "\"Bread, rye\",1 slice,40,90\n", 2, "name",
       "\"Bread, rye\" holds a comma, which would end the food's record there"},
      {false, header + std::string(36, 'B') + ",1 slice,40,90\n", 2, "name",
       "\"" + std::string(36, 'B') + "\" is longer than 35 characters"},
      {false, header + "Bread,1 large slice,40,90\n", 2, "serving",
       "\"1 large slice\" is longer than 12 characters"},
      {false, header + "Bread,1 slice,0,90\n", 2, "grams", "a serving weighs more than 0 g"},
      {false, header + "Bread,1 slice,40,-1\n", 2, "CALO", "\"-1\" is not a number from 0 to 99999"},
      {false, header + "Bread,1 slice,40,100000\n", 2, "CALO",
       "\"100000\" is not a number from 0 to 99999"},
      {false, header + "Bread,1 slice,40,lots\n", 2, "CALO", "\"lots\" is not a number of at least 0"},
      {true, "", 1, "", "there is no header (code,amount,measure)"},
      {true, "code,amount\n", 1, "", "the header is not code,amount,measure"},
      {true, "code,amount,measure\n", 1, "", "the recipe holds no ingredient"},
      {true, "code,amount,measure\n58,1,a cup\n", 2, "code",
       "\"58\": no food file aNEW#\\100\\58 (no such file)"},
      {true, "code,amount,measure\n57,abc,a cup\n", 2, "amount", "\"abc\" is not a number of at least 0"},
      {true, "code,amount,measure\n7,1,a cup\n", 2, "measure",
       "Muffins oat bran has no cup weight: give a weight (100 g) or servings (1 = 1 serving, 57 "
       "g)"},
      {true, "code,amount,measure\n57,0,g\n", 0, "", "the ingredients weigh 0 g"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.csv);
    const OwnFoods read = c.recipe ? ReadRecipeCsv(c.csv, s.foods, "Pie", 2) : ReadOwnFoodsCsv(c.csv);
    ASSERT_TRUE(read.refusal.has_value());
    EXPECT_EQ(read.refusal->line, c.line);
    EXPECT_EQ(read.refusal->field, c.field);
    EXPECT_EQ(read.refusal->what, c.what);
    EXPECT_TRUE(read.foods.empty());
  }
  EXPECT_EQ(ReadRecipeCsv("code,amount,measure\n57,1,g\n", s.foods, "Pie, apple", 2).refusal->what,
            "\"Pie, apple\" holds a comma, which would end the food's record there");
}

// Own foods take the free codes of 651 to 700 and never a food file that
// exists; where too few are free, nothing is written.
TEST(OwnFoods, OwnFoodsTakeTheFreeCodesOrNothing) {
  FoodSuite s;  // its database holds 700
  const OwnFoods read = ReadOwnFoodsCsv("name,serving,grams\nA,1 cup,100\nB,1 cup,200\n");
  ASSERT_FALSE(read.refusal.has_value());
  s.s.Add("aNEW#/700/651", "Mine already\r\n");
  EXPECT_EQ(AddOwnFoods(s.s.files, read.foods, nullptr), (std::vector<std::string>{"652", "653"}));
  EXPECT_EQ(*s.s.fs.Contents("/suite/aNEW#/700/651"), "Mine already\r\n");
  ASSERT_NE(s.s.fs.Contents("/suite/aNEW#/700/653"), nullptr);
  EXPECT_TRUE(s.s.fs.Contents("/suite/aNEW#/700/653")->starts_with("B      "));

  for (int code = 654; code <= 698; ++code) s.s.Add("aNEW#/700/" + std::to_string(code), "X\r\n");
  const auto before = s.s.fs.Files();
  EXPECT_EQ(FailureOf([&] { AddOwnFoods(s.s.files, read.foods, nullptr); }),
            "cannot add own foods to aNEW#\\700: only 1 of the codes 651 to 700 is free, for 2 "
            "foods; nothing was changed");
  EXPECT_EQ(s.s.fs.Files(), before);
  s.s.Add("aNEW#/700/699", "X\r\n");
  const auto full = s.s.fs.Files();
  EXPECT_EQ(FailureOf([&] { AddOwnFoods(s.s.files, read.foods, nullptr); }),
            "cannot add own foods to aNEW#\\700: every code of 651 to 700 holds a food already; "
            "nothing was changed");
  EXPECT_EQ(s.s.fs.Files(), full);
}

// The foods of one run are written all or none: failed at any change to
// the disk, the next run finds both of them or neither.
TEST(OwnFoods, AFailedAddLeavesAllOrNone) {
  const OwnFoods read = ReadOwnFoodsCsv("name,serving,grams\nA,1 cup,100\nB,1 cup,200\n");
  ASSERT_FALSE(read.refusal.has_value());
  long changes = 0;
  {
    FoodSuite s;
    rt::FaultyFileSystem counting(s.s.fs, 0, EIO);
    rt::Files files(counting, "/suite");
    AddOwnFoods(files, read.foods, nullptr);
    changes = counting.operations();
  }
  int none = 0, all = 0;
  for (long k = 1; k <= changes; ++k) {
    SCOPED_TRACE("failed at change " + std::to_string(k));
    FoodSuite s;
    {
      rt::FaultyFileSystem faulty(s.s.fs, k, EIO);
      rt::Files files(faulty, "/suite");
      EXPECT_NE(FailureOf([&] { AddOwnFoods(files, read.foods, nullptr); }), "no failure");
    }
    // The next run finishes or undoes it.
    {
      rt::Files files(s.s.fs, "/suite");
      AddOwnFoods(files, {}, nullptr);
    }
    const bool a = s.s.fs.Contents("/suite/aNEW#/700/651") != nullptr;
    const bool b = s.s.fs.Contents("/suite/aNEW#/700/652") != nullptr;
    EXPECT_EQ(a, b);
    all += a && b;
    none += !a && !b;
    for (const auto& [path, contents] : s.s.fs.Files()) {
      EXPECT_FALSE(path.find("/.") != std::string::npos) << path;  // no temporary, record or lock
    }
  }
  EXPECT_GT(all, 0);
  EXPECT_GT(none, 0);
}

}  // namespace
}  // namespace dietrecord
