#include "dietrecord/diet_csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dietrecord/diet_printers.h"
#include "dietrecord/entry_rules.h"
#include "dietrecord/test_foods.h"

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
       "\"a bowl\" is none of the measures (a teaspoon or tsp, a tablespoon or tbsp, a cup or "
       "cups, an ounce, a gram, a standard serving or serving, a single item as sold; or a "
       "weight: g, kg, oz, lb) and does not begin with a number of grams"},
      {kHeader + "1,BFST,57,1,a cupful,Milk\n", 2, "measure",
       "\"a cupful\" is none of the measures (a teaspoon or tsp, a tablespoon or tbsp, a cup or "
       "cups, an ounce, a gram, a standard serving or serving, a single item as sold; or a "
       "weight: g, kg, oz, lb) and does not begin with a number of grams"},
      {kHeader + "1,BFST,57,1,-100,Milk\n", 2, "measure",
       "\"-100\" does not begin with a number of grams of at least 0"},
      {kHeader + "1,BFST,57,1," + std::string(31, '1') + ",Milk\n", 2, "measure",
       "\"" + std::string(31, '1') + "\" is longer than 30 characters"},
      {kHeader + "1,BFST,57,1,a cup," + std::string(61, 'M') + "\n", 2, "description",
       "\"" + std::string(40, 'M') + "...\" (61 characters) is longer than 60 characters"},
      // What would end or shift the entry where the analysis reads it.
      {kHeader + "1,BFST,57,1,\"150, cooked\",Milk\n", 2, "measure",
       "\"150, cooked\" holds a comma, which would end the entry there"},
      {kHeader + "1,BFST,57,\"1,5,2\",a cup,Milk\n", 2, "amount",
       "\"1,5,2\" is not a number of at least 0 (a decimal comma is taken as a point: 1,5 is "
       "1.5)"},
      {kHeader + "1,BFST,57,1/0,a cup,Milk\n", 2, "amount", "\"1/0\" is not a number of at least 0"},
      {kHeader + "1,BFST,57,\"1,000\",g,Milk\n", 2, "amount",
       "\"1,000\" is taken neither as 1 nor as 1000 (a comma before three digits separates the "
       "thousands in US numbers): type 1 or 1000"},
      // Volume measures of a food without a cup weight, and weights of one
      // without a serving weight.
      {kHeader + "1,BFST,7,2,a cup,Muffin\n", 2, "measure",
       "Muffins oat bran has no cup weight: give a weight (100 g) or servings (1 = 1 serving, 57 "
       "g)"},
      {kHeader + "1,BFST,7,1,120,Muffin\n", 2, "measure",
       "Muffins oat bran has no cup weight: give a weight (120 g) or servings (1 = 1 serving, 57 "
       "g)"},
      {kHeader + "1,BFST,7,1,a gram,Muffin\n", 2, "measure",
       "Muffins oat bran has no cup weight: give a weight (100 g) or servings (1 = 1 serving, 57 "
       "g)"},
      {kHeader + "1,BFST,700,100,g,Nothing\n", 2, "measure",
       "Weightless has no serving weight: give servings (1 = 1 serving)"},
      {kHeader + "1,BFST,700,1,a teaspoon,Nothing\n", 2, "measure",
       "Weightless has no serving weight: give servings (1 = 1 serving)"},
      // Weights that cannot be written.
      {kHeader + "1,BFST,57,1,-5 g,Milk\n", 2, "amount", "\"1 -5 g\" is not a weight of at least 0"},
      {kHeader + "1,BFST,57,1e36,kg,Milk\n", 2, "amount",
       "\"1e36\" of \"kg\" counts as more than a total can hold"},
      {kHeader + "1,BFST,57,1,1234567890123456 g,Milk\n", 2, "amount",
       "\"1 1234567890123456 g\" is longer than 16 characters, the most a weight is kept in"},
      {kHeader + "1,BFST,57,1,a cup,\"Milk, whole\x01\"\n", 2, "description",
       "the text holds a control character"},
      {kHeader + "1,BFST,57,1,a cup,Milk\tfresh\n", 2, "description",
       "the text holds a control character"},
      {kHeader + "1,BFST,57,1,a cup,Snow \xE2\x98\x83\n", 2, "description",
       "the text holds a character that code page 437 lacks (U+2603)"},
      {kHeader + "1,BFST,57,1,a cup,Caf\xE9\n", 2, "description", "the text is not UTF-8 text"},
      {kHeader + "1,BFST,57,1,a cup,\"Milk\n", 2, "", "a quoted field is not closed"},
      // Sixteen entries in one meal; a row of another meal between them counts not.
      {[] {
         std::string csv = kHeader + "1\n2,LUNCH,57,1,a cup,Milk\n2,BFST,7,1,a single item as sold,M\n";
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
  // The header alone is a record of no day.
  EXPECT_EQ(ReadDietCsv(kHeader, s.foods).diet, Diet());
}

// A weight (g, kg, oz, lb after a number, as the amount or the measure)
// counts that weight of the food, whatever its ratio: the single nearest to
// grams / serving grams, as servings; fractions and a decimal comma are
// numbers. The export gives each back as it was given.
TEST(DietCsv, AWeightCountsThatWeightAndIsExportedAsGiven) {
  FoodSuite s;
  const std::string rows =
      "1,BFST,57,1,100 g,Milk\r\n"
      "1,BFST,7,100,g,Muffin\r\n"
      "1,BFST,7,3.5 oz,,Muffin\r\n"
      "1,BFST,57,0.25,KG,Milk\r\n"
      "1,BFST,7,2,0.5lb,Muffin\r\n"
      "1,BFST,57,0.5,a cup,Milk\r\n"
      "1,BFST,57,1,100 grams,Milk\r\n";
  const CsvDiet read = ReadDietCsv(std::string(kCsvHeader) + "\n" +
                                       "1,BFST,57,1,100 g,Milk\n"
                                       "1,BFST,7,100,g,Muffin\n"
                                       "1,BFST,7,3.5 oz,,Muffin\n"
                                       "1,BFST,57,\"0,25\",KG,Milk\n"
                                       "1,BFST,7,2,1/2lb,Muffin\n"
                                       "1,BFST,57,\xC2\xBD,a cup,Milk\n"
                                       "1,BFST,57,1,100 grams,Milk\n",
                                   s.foods);
  ASSERT_FALSE(read.refusal.has_value()) << read.refusal->Sentence();
  const std::vector<Entry>& entries = read.diet.meals[1][1];
  ASSERT_EQ(entries.size(), 7u);
  const double grams[] = {100, 100, 3.5 * 28.349523125, 250, 453.59237};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(entries[i].given);
    std::string why;
    const Food& food = *s.foods.Find(entries[i].code, &why);
    const float serving = std::stof(std::string(food.Grams()));
    EXPECT_EQ(entries[i].measure, "a standard serving");
    const EntryPreview preview = PreviewEntry(entries[i], food, s.foods.ratios());
    EXPECT_EQ(preview.count.portion.portion_factor, static_cast<float>(grams[i] / serving));
  }
  EXPECT_EQ(entries[0].given, " 1|100 g");
  EXPECT_EQ(entries[2].given, " 3.5 oz|");
  EXPECT_EQ(entries[5], (Entry{"Milk", "57", "0.5", "a cup", ""}));
  EXPECT_EQ(entries[6].amount, entries[0].amount);  // 100 grams are 100 g
  const std::string csv = DietCsv(read.diet, s.foods);
  EXPECT_EQ(csv, std::string(kCsvHeader) + "\r\n" + rows);
  EXPECT_EQ(ReadDietCsv(csv, s.foods).diet, read.diet);
}

// What the analysis of a DOS record counts otherwise than a CSV reads it is
// exported as the analysis counts it: a measure on a food without a cup
// weight as servings, nominal grams that look like a weight as their
// number, a fraction as the number in front of it; and a weight whose food
// changed since as the servings it now stands for.
TEST(DietCsv, AnExportReadsBackAsTheAnalysisCounted) {
  FoodSuite s;
  Diet diet;
  diet.days = 1;
  diet.meals[1][1] = {Made("A", "7", "2", "a cup"), Made("B", "57", "1", "28.5 g"),
                      Made("C", "57", "1/2", "oz"), Made("D", "57", "2", "a standard serving")};
  diet.meals[1][1][3].given = " 1|100 g";
  EXPECT_EQ(DietCsv(diet, s.foods),
            std::string(kCsvHeader) +
                "\r\n"
                "1,BFST,7,2,a standard serving,A\r\n"
                "1,BFST,57,1,28.5,B\r\n"
                "1,BFST,57,1,0,C\r\n"
                "1,BFST,57,2,a standard serving,D\r\n");
}

// A comma in a description, which an entry cannot hold, is kept as a
// semicolon and the lines are told; the record's files keep the mark that
// gives the commas back to the export, where they can be told apart from
// semicolons typed (not so beside a typed semicolon, nor beside a given
// weight that fills the free columns).
TEST(DietCsv, ACommaInADescriptionIsKeptAndGivenBack) {
  FoodSuite s;
  const std::string rows =
      "1,BFST,57,1,a cup,\"Coffee, black\"\r\n"
      "1,BFST,57,1,a cup,Tea; milk; sugar\r\n"
      "1,BFST,57,1,a cup,\"Tea, milk; sugar\"\r\n"
      "1,BFST,57,100.0000000000,g,\"Soup, hot\"\r\n"
      "1,BFST,57,100,g,\"Soup, cold\"\r\n";
  const CsvDiet read = ReadDietCsv(std::string(kCsvHeader) + "\r\n" + rows, s.foods);
  ASSERT_FALSE(read.refusal.has_value()) << read.refusal->Sentence();
  const std::vector<Entry>& entries = read.diet.meals[1][1];
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].description, "Coffee; black");
  EXPECT_EQ(entries[2].description, "Tea; milk; sugar");
  EXPECT_EQ(entries[3].description, "Soup; hot");
  EXPECT_EQ(read.commas_given_back, (std::vector<long>{2, 6}));
  EXPECT_EQ(read.commas_kept, (std::vector<long>{4, 5}));
  // Through the entries the files hold.
  Diet saved;
  saved.days = 1;
  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.description);
    const std::string text = EntryText(entry);
    EXPECT_EQ(text.find(','), std::string::npos);
    EXPECT_EQ(EntryOf(text), entry);
    saved.meals[1][1].push_back(EntryOf(text));
  }
  const std::string csv = DietCsv(saved, s.foods);
  EXPECT_EQ(csv, std::string(kCsvHeader) + "\r\n" +
                     "1,BFST,57,1,a cup,\"Coffee, black\"\r\n"
                     "1,BFST,57,1,a cup,Tea; milk; sugar\r\n"
                     "1,BFST,57,1,a cup,Tea; milk; sugar\r\n"
                     "1,BFST,57,100.0000000000,g,Soup; hot\r\n"
                     "1,BFST,57,100,g,\"Soup, cold\"\r\n");
  EXPECT_EQ(ReadDietCsv(csv, s.foods).diet, saved);
  // A record's semicolon, with no mark, stays a semicolon.
  const Entry dos = EntryOf(EntryText(Made("Tea; milk", "57", "1", "a cup")));
  EXPECT_EQ(WrittenDescription(dos), "Tea; milk");
}

TEST(DietCsv, AnExportIsReadBackAsTheSameDiet) {
  FoodSuite s;
  Diet diet;
  diet.days = 3;
  diet.meals[1][1] = {Made("Milk", "57", "1", "a cup"), Made("Quoted \"one\"", "57", "2", "150")};
  diet.meals[1][6] = {Made("Caf\x82", "7", ".5", "a single item as sold")};
  diet.meals[3][4] = {Made(" Leading blank", "57", "1", "a gram"),
                      Made("=SUM(A1)", "57", "1", "a gram"), Made("-fried", "57", "1", "a gram"),
                      Made("'+1", "57", "1", "a gram"), Made("'quoted'", "57", "1", "a gram")};
  const std::string csv = DietCsv(diet, s.foods);
  EXPECT_EQ(csv,
            "day,meal,code,amount,measure,description\r\n"
            "1,BFST,57,1,a cup,Milk\r\n"
            "1,BFST,57,2,150,\"Quoted \"\"one\"\"\"\r\n"
            "1,EVESNK,7,.5,a single item as sold,Caf\xC3\xA9\r\n"
            "2\r\n"
            "3,MORSNK,57,1,a gram, Leading blank\r\n"
            "3,MORSNK,57,1,a gram,'=SUM(A1)\r\n"
            "3,MORSNK,57,1,a gram,'-fried\r\n"
            "3,MORSNK,57,1,a gram,''+1\r\n"
            "3,MORSNK,57,1,a gram,'quoted'\r\n");
  const CsvDiet read = ReadDietCsv(csv, s.foods);
  ASSERT_FALSE(read.refusal.has_value()) << read.refusal->Sentence();
  EXPECT_EQ(read.diet, diet);
}

}  // namespace
}  // namespace dietrecord
