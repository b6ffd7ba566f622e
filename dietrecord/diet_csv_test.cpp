#include "dietrecord/diet_csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dietrecord/test_foods.h"
#include "dietrecord/diet_printers.h"

namespace dietrecord {
namespace {

using testing::FoodSuite;

const std::string kHeader = std::string(kCsvHeader) + "\n";

Entry Made(std::string description, std::string code, std::string amount, std::string measure) {
  return Entry{std::move(description), std::move(code), std::move(amount), std::move(measure)};
}

// Every refusal: the line and field it names, and what it says, for the
// first problem of the file in the order of its lines.
TEST(DietCsv, EachRefusalNamesItsLineAndField) {
  struct Case {
    std::string csv;
    long line;
    std::string field;
    std::string what;
  };
  const std::string ok = "1,BFST,57,1,a cup,Milk\n";
  const std::vector<Case> cases = {
      {"", 1, "", "there is no header (day,meal,code,amount,measure,description)"},
      {"day,meal,code,amount,measure\n", 1, "",
       "the header is not day,meal,code,amount,measure,description (these six columns)"},
      {"day,meal,code,amount,measure,description,note\n", 1, "",
       "the header is not day,meal,code,amount,measure,description (these six columns)"},
      {kHeader + ok + "1,BFST,57,1,a cup,Milk,extra\n", 3, "", "7 fields, where the header has 6"},
      {kHeader + "1,BFST,57\n", 2, "", "3 fields, where the header has 6"},
      {kHeader + "11,BFST,57,1,a cup,Milk\n", 2, "day", "\"11\" is not a day from 1 to 10"},
      {kHeader + "0\n", 2, "day", "\"0\" is not a day from 1 to 10"},
      {kHeader + "one,BFST,57,1,a cup,Milk\n", 2, "day", "\"one\" is not a day from 1 to 10"},
      {kHeader + "1,brunch,57,1,a cup,Milk\n", 2, "meal",
       "\"brunch\" is not a meal (BFST, LUNCH, SUPPER, MORSNK, AFTSNK or EVESNK, or breakfast, "
       "lunch, supper, morning snack, afternoon snack or evening snack)"},
      {kHeader + "1,BFST,58,1,a cup,Milk\n", 2, "code",
       "\"58\": no food file aNEW#\\100\\58 (no such file)"},
      {kHeader + "1,BFST,5a,1,a cup,Milk\n", 2, "code", "\"5a\": not a food code (1 to 3 digits)"},
      {kHeader + "1,BFST,,1,a cup,Milk\n", 2, "code", "\"\": not a food code (1 to 3 digits)"},
      {kHeader + "1,BFST,750,1,a cup,Milk\n", 2, "code",
       "\"750\": no food has the code 750 (the codes run from 1 to 700)"},
      {kHeader + "1,BFST,57,abc,a cup,Milk\n", 2, "amount", "\"abc\" is not a number of at least 0"},
      {kHeader + "1,BFST,57,-1,a cup,Milk\n", 2, "amount", "\"-1\" is not a number of at least 0"},
      {kHeader + "1,BFST,57,1e39,a cup,Milk\n", 2, "amount", "\"1e39\" is not a number of at least 0"},
      {kHeader + "1,BFST,57,1 cup,a cup,Milk\n", 2, "amount",
       "\"1 cup\" is not a number of at least 0"},
      {kHeader + "1,BFST,57,,a cup,Milk\n", 2, "amount", "\"\" is not a number of at least 0"},
      {kHeader + "1,BFST,57,000000000000000000001,a cup,Milk\n", 2, "amount",
       "\"000000000000000000001\" is longer than 20 characters"},
      {kHeader + "1,BFST,57,1e36,a cup,Milk\n", 2, "amount",
       "\"1e36\" of \"a cup\" counts as more than a total can hold"},
      {kHeader + "1,BFST,57,1,a bowl,Milk\n", 2, "measure",
       "\"a bowl\" is none of the measures (a teaspoon, a tablespoon, a cup, an ounce, a gram, a "
       "standard serving, a single item as sold) and does not begin with a number of grams"},
      {kHeader + "1,BFST,57,1, a cup,Milk\n", 2, "measure",
       "\" a cup\" is none of the measures (a teaspoon, a tablespoon, a cup, an ounce, a gram, a "
       "standard serving, a single item as sold) and does not begin with a number of grams"},
      {kHeader + "1,BFST,57,1,-100,Milk\n", 2, "measure",
       "\"-100\" does not begin with a number of grams of at least 0"},
      {kHeader + "1,BFST,57,1," + std::string(31, '1') + ",Milk\n", 2, "measure",
       "\"" + std::string(31, '1') + "\" is longer than 30 characters"},
      {kHeader + "1,BFST,57,1,a cup," + std::string(61, 'M') + "\n", 2, "description",
       "\"" + std::string(61, 'M') + "\" is longer than 60 characters"},
      {kHeader + "1,BFST,57,1,a cup,\"Milk, whole\"\n", 2, "description",
       "\"Milk, whole\" holds a comma, which would end the entry there"},
      {kHeader + "1,BFST,57,1,a cup,Milk\tfresh\n", 2, "description",
       "the text holds a control character"},
      {kHeader + "1,BFST,57,1,a cup,Snow \xE2\x98\x83\n", 2, "description",
       "the text holds a character that code page 437 lacks (U+2603)"},
      {kHeader + "1,BFST,57,1,a cup,Caf\xE9\n", 2, "description", "the text is not UTF-8 text"},
      {kHeader + "1,BFST,57,1,a cup,\"Milk\n", 2, "", "a quoted field is not closed"},
      // Sixteen entries in one meal; a row of another meal between them counts not.
      {[] {
         std::string csv = kHeader + "1\n2,LUNCH,57,1,a cup,Milk\n2,BFST,7,1,a cup,M\n";
         for (int i = 0; i < 15; ++i) csv += "2,LUNCH,57,1,a cup,Milk\n";
         return csv;
       }(),
       19, "meal", "a 16th entry at LUNCH of day 2, where a meal holds at most 15"},
      // A day left out before the last.
      {kHeader + ok + "3,BFST,57,1,a cup,Milk\n4\n", 3, "day",
       "no row holds day 2, which comes before it (a day with nothing eaten is a row of the "
       "day alone)"},
      // The first problem in the order of the lines wins.
      {kHeader + "1,BFST,57,abc,a bowl,Milk\n1,BFST,58,1,a cup,Milk\n", 2, "amount",
       "\"abc\" is not a number of at least 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.csv);
    FoodSuite s;
    const CsvDiet read = ReadDietCsv(c.csv, s.foods);
    ASSERT_TRUE(read.refusal.has_value());
    EXPECT_EQ(read.refusal->line, c.line);
    EXPECT_EQ(read.refusal->field, c.field);
    EXPECT_EQ(read.refusal->what, c.what);
    EXPECT_EQ(read.diet, Diet());
    EXPECT_TRUE(read.warnings.empty());
  }
  EXPECT_EQ((CsvProblem{4, "amount", "\"x\" is not a number of at least 0"}).Sentence(),
            "line 4, amount: \"x\" is not a number of at least 0");
  EXPECT_EQ((CsvProblem{1, "", "there is no header"}).Sentence(), "line 1: there is no header");
}

// What a spreadsheet or a hand may write is taken as the export would
// write it: quotes, CR LF, a byte order mark, empty lines, meals by their
// English names in any case, blanks around day, meal and code, rows of a
// meal anywhere (keeping their order), a day alone, an empty description.
TEST(DietCsv, TheFormsOfAWrittenCsvAreTaken) {
  FoodSuite s;
  const std::string csv =
      "\xEF\xBB\xBF" "Day,Meal,Code,Amount,Measure,Description\r\n"
      "\r\n"
      "1,breakfast,57,1.5,a cup,\"Milk \"\"fresh\"\"\"\r\n"
      " 1 , Lunch , 7 ,2,a single item as sold,Muffin\r\n"
      "1,BFST,57,.5,150,\r\n"
      "2,,,,,\n"
      "3,Evening Snack,57,1,a gram,Caf\xC3\xA9 au lait   \n";
  const CsvDiet read = ReadDietCsv(csv, s.foods);
  ASSERT_FALSE(read.refusal.has_value()) << read.refusal->Sentence();
  Diet expected;
  expected.days = 3;
  expected.meals[1][1] = {Made("Milk \"fresh\"", "57", "1.5", "a cup"),
                          Made("Milk whole", "57", ".5", "150")};
  expected.meals[1][2] = {Made("Muffin", "7", "2", "a single item as sold")};
  expected.meals[3][6] = {Made("Caf\x82 au lait", "57", "1", "a gram")};
  EXPECT_EQ(read.diet, expected);
  EXPECT_TRUE(read.warnings.empty());
  // The header alone is a record of no day.
  EXPECT_EQ(ReadDietCsv(kHeader, s.foods).diet, Diet());
}

// A volume or gram measure on a food counted in servings (a ratio of 0, or
// a serving of no weight) is taken, with a warning of what it counts as.
TEST(DietCsv, AVolumeMeasureOnAFoodCountedInServingsIsTakenWithAWarning) {
  FoodSuite s;
  const CsvDiet read = ReadDietCsv(kHeader +
                                       "1,BFST,7,1.5,a standard serving,Muffin\n"
                                       "1,BFST,57,1,a cup,Milk\n"
                                       "1,BFST,7,2,a cup,Muffin\n"
                                       "1,BFST,7,1,100,Muffin\n"
                                       "1,BFST,700,3,a teaspoon,Nothing\n",
                                   s.foods);
  ASSERT_FALSE(read.refusal.has_value()) << read.refusal->Sentence();
  EXPECT_EQ(read.diet.meals[1][1].size(), 5u);
  EXPECT_EQ(read.warnings,
            (std::vector<std::string>{
                "line 4: a cup of Muffins oat bran counts as 2 servings, not as cups",
                "line 5: 100 grams of Muffins oat bran counts as 1 serving, not as grams",
                "line 6: a teaspoon of Weightless counts as 3 servings, not as teaspoons"}));
}

TEST(DietCsv, AnExportIsReadBackAsTheSameDiet) {
  FoodSuite s;
  Diet diet;
  diet.days = 3;
  diet.meals[1][1] = {Made("Milk", "57", "1", "a cup"), Made("Quoted \"one\"", "57", "2", "150")};
  diet.meals[1][6] = {Made("Caf\x82", "7", ".5", "a single item as sold")};
  diet.meals[3][4] = {Made(" Leading blank", "57", "1", "a gram")};
  const std::string csv = DietCsv(diet);
  EXPECT_EQ(csv,
            "day,meal,code,amount,measure,description\r\n"
            "1,BFST,57,1,a cup,Milk\r\n"
            "1,BFST,57,2,150,\"Quoted \"\"one\"\"\"\r\n"
            "1,EVESNK,7,.5,a single item as sold,Caf\xC3\xA9\r\n"
            "2\r\n"
            "3,MORSNK,57,1,a gram, Leading blank\r\n");
  const CsvDiet read = ReadDietCsv(csv, s.foods);
  ASSERT_FALSE(read.refusal.has_value()) << read.refusal->Sentence();
  EXPECT_EQ(read.diet, diet);
}

}  // namespace
}  // namespace dietrecord
