// The listing of a record gives the energy of each meal and day that the
// analysis of the same record gives, and the grams it lists are what the
// analysis adds up when the energy of every food is its serving's weight.
//
// Export then import of any record within the tables' limits, in the forms
// an old DOS installation may have written it (codes anywhere in their
// columns, bytes in the columns nobody reads, blanks around amounts, blank
// descriptions), gives the same analysis: dietscan's four result files are
// byte for byte those of the record before. Records of the sample's foods
// in memory, generated at random from a fixed seed.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "dietrecord/diet.h"
#include "dietrecord/diet_csv.h"
#include "dietrecord/diet_printers.h"
#include "dietrecord/food_book.h"
#include "dietrecord/own_foods.h"
#include "dietrecord/record_listing.h"
#include "dietscan/dietscan.h"
#include "runtime/display/keyboard.h"
#include "runtime/display/screen.h"
#include "runtime/files/files.h"
#include "runtime/program/pause.h"
#include "runtime/program/program.h"
#include "runtime/testing/memory_filesystem.h"
#include "runtime/text/numbers.h"
#include "suite/data_commit.h"
#include "suite/food_record.h"
#include "suite/nutrients.h"

namespace {

namespace fs = std::filesystem;

const std::string kRoot = "/suite";
const std::string kStem = kRoot + "/MORVADEX/12345678.9";

// The sample's food database, tempstor\ssn and xcolor, in memory. With
// `energy_is_weight` every food's energy field holds its serving's weight
// instead, so that the energy the analysis adds up is the grams eaten.
rt::MemoryFileSystem SampleFoods(bool energy_is_weight = false) {
  rt::MemoryFileSystem memory;
  rt::RealFileSystem real;
  for (const auto& entry : fs::recursive_directory_iterator(SAMPLE_SUITE "/aNEW#")) {
    if (!entry.is_regular_file()) continue;
    std::string bytes;
    EXPECT_EQ(real.ReadAll(entry.path().string(), &bytes), 0);
    if (energy_is_weight && bytes.size() >= 78) bytes.replace(73, 5, bytes, 61, 5);
    memory.AddFile(kRoot + "/aNEW#/" + fs::relative(entry.path(), SAMPLE_SUITE "/aNEW#").string(),
                   bytes);
  }
  memory.AddFile(kRoot + "/tempstor/ssn", "123456789\r\n");
  memory.AddFile(kRoot + "/xcolor", "N\r\n");
  memory.AddDirectory(kRoot + "/MORVADEX/compact");
  return memory;
}

// The result files of one analysis, by letter.
std::map<char, std::string> Analyse(rt::MemoryFileSystem& memory) {
  rt::Screen screen;
  std::istringstream no_keys;
  rt::ScriptedKeyboard keyboard(no_keys);
  rt::NoPacer pacer;
  std::ostringstream err;
  int status;
  {
    rt::Files files(memory, kRoot);
    rt::Runtime runtime{screen, keyboard, memory, files, pacer, kRoot};
    status = rt::RunProgram(runtime, err, "dietscan",
                            [](rt::Runtime& r) { dietscan::DietScan(r).Run(); });
  }
  EXPECT_EQ(status, 0) << err.str();
  std::map<char, std::string> results;
  for (const char letter : {'H', 'L', 'M', 'N'}) {
    const std::string* text = memory.Contents(kStem + letter);
    results[letter] = text ? *text : "(none)";
    memory.Remove(kStem + letter);
  }
  return results;
}

std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// A record within the tables' limits as a DOS installation may hold it:
// 1 to 10 days, meals of 0 to 15 entries of foods of the database, in every
// measure. Gives the number of entries.
int WriteRandomRecord(rt::MemoryFileSystem& memory, std::mt19937& random) {
  const auto pick = [&random](const std::vector<std::string>& from) {
    return from[random() % from.size()];
  };
  const std::vector<std::string> measures = {
      "a teaspoon", "a tablespoon", "a cup", "an ounce", "a gram", "a standard serving",
      "a single item as sold", "150", "28.5 g", "1E2"};
  const std::vector<std::string> amounts = {"1", "2", ".5", "1.5", "0", "3  ", " 2", "1E1",
                                            "0.25", "10."};
  const std::string printable = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
  int entries_seen = 0;
  const int days = 1 + static_cast<int>(random() % 10);
  memory.AddFile(kStem + "G", std::to_string(days) + "\r\n");
  for (int d = 1; d <= days; ++d) {
    std::string counts, entries;
    for (int m = 1; m <= 6; ++m) {
      const int count = random() % 4 == 0 ? 0 : static_cast<int>(random() % 16);
      counts += (m > 1 ? "," : "") + std::to_string(count);
      for (int e = 0; e < count; ++e) {
        std::string description(random() % 61, ' ');
        for (char& c : description) c = printable[random() % printable.size()];
        const std::string code = std::to_string(1 + random() % 650);  // a food of the database
        // The code right-aligned, or left where a DOS program put it; junk
        // in columns 64 to 80.
        std::string code_field = random() % 2 ? std::string(3 - code.size(), ' ') + code
                                              : code + std::string(3 - code.size(), ' ');
        code_field += std::string(17, random() % 3 == 0 ? 'x' : ' ');
        entries += Padded(description, 60) + code_field + Padded(pick(amounts), 20) +
                   pick(measures) + "\r\n";
        ++entries_seen;
      }
    }
    memory.AddFile(kStem + "F" + std::to_string(d), counts + "\r\n");
    memory.AddFile(kStem + "E" + std::to_string(d), entries);
  }
  return entries_seen;
}

void RemoveRecord(rt::MemoryFileSystem& memory) {
  for (int d = 1; d <= 10; ++d) {
    memory.Remove(kStem + "F" + std::to_string(d));
    memory.Remove(kStem + "E" + std::to_string(d));
  }
}

TEST(DietRecordRoundTrip, EveryRecordWithinTheTablesGivesTheSameAnalysis) {
  rt::MemoryFileSystem memory = SampleFoods();
  std::mt19937 random(2026);
  int entries_seen = 0;
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    entries_seen += WriteRandomRecord(memory, random);
    const std::map<char, std::string> before = Analyse(memory);

    rt::Files files(memory, kRoot);
    const std::optional<dietrecord::Diet> diet = dietrecord::LoadDiet(files, "123456789");
    ASSERT_TRUE(diet.has_value());
    dietrecord::FoodBook foods(files);
    const dietrecord::CsvDiet read = dietrecord::ReadDietCsv(dietrecord::DietCsv(*diet, foods), foods);
    ASSERT_FALSE(read.refusal.has_value()) << read.refusal->Sentence();
    suite::GuardDataDirectory(files.file_set(), nullptr);
    dietrecord::SaveDiet(files, "123456789", read.diet);
    EXPECT_EQ(Analyse(memory), before);
    RemoveRecord(memory);
  }
  EXPECT_GT(entries_seen, 1000);
}

// 100 g of every food of the database, given as a weight in each of its
// forms, counts 100 g in dietscan's day totals: every nutrient 100 / serving
// grams times its figure in the food's record, whether the food has a cup
// weight (a ratio) or not.
TEST(DietRecordWeights, AHundredGramsOfEveryFoodCountAHundredGrams) {
  rt::MemoryFileSystem memory = SampleFoods();
  rt::Files files(memory, kRoot);
  dietrecord::FoodBook foods(files);
  const std::vector<const dietrecord::Food*> all = foods.All();
  ASSERT_GT(all.size(), 600u);
  const char* const forms[] = {"100,g", "1,100 g", "0.1,kg", "100 G,", "\"100,0\",g"};
  int by_volume = 0;
  for (size_t first = 0; first < all.size(); first += dietrecord::kMaxDays) {
    // One food a day, so that each day's totals are its food's alone.
    std::string csv = std::string(dietrecord::kCsvHeader) + "\n";
    const size_t last = std::min(all.size(), first + dietrecord::kMaxDays);
    for (size_t i = first; i < last; ++i) {
      csv += std::to_string(i - first + 1) + ",LUNCH," + all[i]->code + "," +
             forms[i % std::size(forms)] + ",\n";
    }
    const dietrecord::CsvDiet read = dietrecord::ReadDietCsv(csv, foods);
    ASSERT_FALSE(read.refusal.has_value()) << read.refusal->Sentence();
    suite::GuardDataDirectory(files.file_set(), nullptr);
    dietrecord::SaveDiet(files, "123456789", read.diet);
    std::istringstream totals(Analyse(memory)['M']);
    for (size_t i = first; i < last; ++i) {
      const dietrecord::Food& food = *all[i];
      SCOPED_TRACE(food.code + " " + std::string(food.Name()));
      by_volume += food.by_volume;
      const double grams = static_cast<float>(rt::TextValue(food.Grams()));
      for (int n = 0; n < suite::kNutrientCount; ++n) {
        std::string line;
        ASSERT_TRUE(std::getline(totals, line));
        const double figure = static_cast<float>(
            rt::TextValue(food.composition.food_field(suite::FoodFieldOf(n))));
        const double expected = figure * 100 / grams;
        EXPECT_NEAR(std::strtod(line.c_str(), nullptr), expected, 1e-6 * std::fabs(expected))
            << suite::kNutrientNames[n];
      }
    }
  }
  // Foods of both kinds were counted.
  EXPECT_GT(by_volume, 0);
  EXPECT_LT(by_volume, static_cast<int>(all.size()));
}

// An own food and a recipe count as their figures say: a serving of the
// own food its figures; a serving of a recipe of 4 what its ingredients
// count, as entries of a record, divided by 4 (to the 5 columns a record's
// field holds).
TEST(DietRecordOwnFoods, AnOwnFoodAndARecipeCountAsTheirFiguresSay) {
  rt::MemoryFileSystem memory = SampleFoods();
  rt::Files files(memory, kRoot);
  const dietrecord::OwnFoods own = dietrecord::ReadOwnFoodsCsv(
      "name,serving,grams,CALO,PROT,FAT,CARB,FIBE,ALCO\n"
      "Home granola,1 bowl,55,250,6.5,9.5,36,4,0\n");
  ASSERT_FALSE(own.refusal.has_value()) << own.refusal->Sentence();
  ASSERT_EQ(dietrecord::AddOwnFoods(files, own.foods, nullptr), std::vector<std::string>{"651"});
  const std::string ingredients = "651,100,g\n57,1.5,a cup\n412,2,a single item as sold\n";
  dietrecord::OwnFoods recipe;
  {
    dietrecord::FoodBook foods(files);
    recipe = dietrecord::ReadRecipeCsv("code,amount,measure\n" + ingredients, foods,
                                       "Granola breakfast", 4);
  }
  ASSERT_FALSE(recipe.refusal.has_value()) << recipe.refusal->Sentence();
  ASSERT_EQ(dietrecord::AddOwnFoods(files, recipe.foods, nullptr), std::vector<std::string>{"652"});

  // Day 1 a serving of the own food, day 2 all four servings of the recipe,
  // day 3 its ingredients.
  std::string csv = std::string(dietrecord::kCsvHeader) +
                    "\n1,BFST,651,1,a standard serving,\n2,BFST,652,4,a standard serving,\n";
  for (size_t at = 0; at < ingredients.size();) {
    const size_t end = ingredients.find('\n', at);
    csv += "3,BFST," + ingredients.substr(at, end - at) + ",\n";
    at = end + 1;
  }
  dietrecord::FoodBook foods(files);
  const dietrecord::CsvDiet read = dietrecord::ReadDietCsv(csv, foods);
  ASSERT_FALSE(read.refusal.has_value()) << read.refusal->Sentence();
  suite::GuardDataDirectory(files.file_set(), nullptr);
  dietrecord::SaveDiet(files, "123456789", read.diet);
  std::vector<double> totals;
  std::istringstream lines(Analyse(memory)['M']);
  for (std::string line; std::getline(lines, line);) totals.push_back(std::strtod(line.c_str(), nullptr));
  ASSERT_EQ(totals.size(), 3u * suite::kNutrientCount);
  const std::map<int, double> figures = {{suite::CALO, 250}, {suite::PROT, 6.5},
                                         {suite::FAT, 9.5}, {suite::CARB, 36}};
  for (int n = 0; n < suite::kNutrientCount; ++n) {
    SCOPED_TRACE(suite::kNutrientNames[n]);
    EXPECT_EQ(totals[n], figures.count(n) ? figures.at(n) : 0.0);
    const double ingredients_count = totals[2 * suite::kNutrientCount + n];
    EXPECT_NEAR(totals[suite::kNutrientCount + n], ingredients_count,
                1e-3 * ingredients_count + 4e-4);
  }
  EXPECT_GT(totals[2 * suite::kNutrientCount + suite::CALO], 250 * 100 / 55.0);
}

// The value of line `index` (from 0) of a result file.
double ResultValue(const std::string& file, size_t index) {
  std::istringstream lines(file);
  std::string line;
  for (size_t i = 0; i <= index; ++i) {
    if (!std::getline(lines, line)) return -1e30;
  }
  return rt::TextValue(line);
}

TEST(RecordListing, GramsAndEnergyAreTheAnalysisOwn) {
  constexpr size_t kCalo = 1;  // food energy: the second of the 26 nutrients of a block
  for (const bool energy_is_weight : {false, true}) {
    SCOPED_TRACE(energy_is_weight ? "grams" : "energy");
    rt::MemoryFileSystem memory = SampleFoods(energy_is_weight);
    std::mt19937 random(1492);
    for (int round = 0; round < 20; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      WriteRandomRecord(memory, random);
      const std::map<char, std::string> results = Analyse(memory);
      rt::Files files(memory, kRoot);
      const std::optional<dietrecord::Diet> diet = dietrecord::LoadDiet(files, "123456789");
      ASSERT_TRUE(diet.has_value());
      dietrecord::FoodBook foods(files);
      const dietrecord::RecordListing listing = dietrecord::ListRecord(*diet, foods);
      ASSERT_EQ(listing.days.size(), static_cast<size_t>(diet->days));
      std::array<float, 7> meal_sums{};
      for (const dietrecord::ListedDay& day : listing.days) {
        const double total = ResultValue(results.at('M'), (day.day - 1) * 26 + kCalo);
        if (energy_is_weight) {
          EXPECT_NEAR(day.grams, total, 1e-5 * std::max(1.0, std::abs(total))) << "day " << day.day;
          continue;
        }
        EXPECT_EQ(rt::NumberTextValue(day.kcal), total) << "day " << day.day;
        float entries = 0;
        for (const dietrecord::ListedMeal& meal : day.meals) {
          meal_sums[meal.meal] = meal_sums[meal.meal] + meal.kcal;
          for (const dietrecord::ListedEntry& entry : meal.entries) entries = entries + entry.kcal;
        }
        // Every entry's energy goes into its meal's.
        EXPECT_NEAR(entries, day.kcal, 1e-3 * std::max(1.0f, std::abs(day.kcal)));
      }
      if (!energy_is_weight) {
        const float days = static_cast<float>(diet->days);
        for (int m = 1; m <= 6; ++m) {
          EXPECT_EQ(rt::NumberTextValue(meal_sums[m] / days),
                    ResultValue(results.at('H'), (m - 1) * 26 + kCalo))
              << "meal " << m;
        }
      }
      RemoveRecord(memory);
    }
  }
}

// A file named like a temporary but for its leading dot is no leftover of
// a save: the analysis's start, which sweeps the leftovers, leaves it.
TEST(DietRecordLeftovers, AFileNamedLikeATemporaryWithoutItsDotSurvivesTheAnalysis) {
  rt::MemoryFileSystem memory = SampleFoods();
  {
    rt::Files files(memory, kRoot);
    dietrecord::FoodBook foods(files);
    const dietrecord::CsvDiet read = dietrecord::ReadDietCsv(
        std::string(dietrecord::kCsvHeader) + "\n1,BFST,57,1,a cup,\n", foods);
    ASSERT_FALSE(read.refusal.has_value());
    suite::GuardDataDirectory(files.file_set(), nullptr);
    dietrecord::SaveDiet(files, "123456789", read.diet);
  }
  memory.AddFile(kStem + "G.tmp-7-1", "mine");
  memory.AddFile(kRoot + "/MORVADEX/.12345678.9H.tmp-7-1", "a leftover");
  Analyse(memory);
  EXPECT_EQ(memory.Contents(kRoot + "/MORVADEX/.12345678.9H.tmp-7-1"), nullptr);
  ASSERT_NE(memory.Contents(kStem + "G.tmp-7-1"), nullptr);
  EXPECT_EQ(*memory.Contents(kStem + "G.tmp-7-1"), "mine");
}

}  // namespace
