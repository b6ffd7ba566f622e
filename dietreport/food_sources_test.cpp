#include "dietreport/food_sources.h"

#include <gtest/gtest.h>

#include <map>

#include "runtime/base/failure.h"
#include "runtime/testing/memory_filesystem.h"
#include "suite/test_fixtures.h"

namespace dietreport {
namespace {

using namespace suite;
using suite::testing::Entry;
using suite::testing::Record;

constexpr char kRoot[] = "/suite";

// Gives chosen files a later modification time than every other.
class Touched : public rt::ForwardingFileSystem {
 public:
  Touched(rt::FileSystem& inner, std::string later)
      : ForwardingFileSystem(inner), later_(std::move(later)) {}
  int Stat(const std::string& path, rt::FileInfo* out) override {
    const int error = ForwardingFileSystem::Stat(path, out);
    out->mtime = path == later_ ? 2000 : 1000;
    return error;
  }

 private:
  std::string later_;
};

// Two days of bread, milk and an apple, each eaten by the serving, so that
// what each gave is its field times the servings:
//   day 1  BFST milk 1, LUNCH bread 2 and apple 1
//   day 2  SUPPER bread 1, EVESNK milk 0.5
struct TwoDays {
  rt::MemoryFileSystem fs;
  ResultSet results;

  TwoDays() {
    const auto add = [this](const std::string& path, const std::string& text) {
      fs.AddFile(std::string(kRoot) + "/" + path, text);
    };
    add("tempstor/ssn", "123456789\r\n");
    add("aNEW#/50/7", Record("Bread", "7", {{0, "25"}, {2, "80"}, {3, "3"}}) + "\r\n");
    add("aNEW#/100/57", Record("Milk", "57", {{0, "244"}, {2, "120"}, {3, "8"}, {7, "300"}}) + "\r\n");
    add("aNEW#/150/120", Record("Apple", "120", {{0, "180"}, {2, "95"}}) + "\r\n");
    const std::string serving = "a standard serving";
    add("MORVADEX/12345678.9G", "2\r\n");
    add("MORVADEX/12345678.9F1", "1,2,0,0,0,0\r\n");
    add("MORVADEX/12345678.9E1", Entry("Milk", "57", "1", serving) + "\r\n" +
                                     Entry("Bread", "7", "2", serving) + "\r\n" +
                                     Entry("Apple", "120", "1", serving) + "\r\n");
    add("MORVADEX/12345678.9F2", "0,0,1,0,0,1\r\n");
    add("MORVADEX/12345678.9E2", Entry("Bread", "7", "1", serving) + "\r\n" +
                                     Entry("Milk", "57", ".5", serving) + "\r\n");
    for (const char letter : {'H', 'L', 'M', 'N'}) {
      add(std::string("MORVADEX/12345678.9") + letter, "");
    }
    results.user_ssn = "123456789";
    results.stem = "MORVADEX\\12345678.9";
    results.day_count = 2;
    results.daily_average[CALO] = 257.5f;
    results.daily_average[PROT] = 10.5f;
    results.daily_average[CALC] = 225;
    results.day_total.resize(2);
  }
};

TEST(ReadFoodSources, AddsEachEntryToItsFoodAsTheAnalysisAddsIt) {
  TwoDays suite;
  const FoodSources sources = ReadFoodSources(suite.fs, kRoot, suite.results);
  ASSERT_EQ(sources.foods.size(), 3u);
  EXPECT_EQ(sources.foods[0].code, "57");
  EXPECT_EQ(sources.foods[0].name, "Milk");
  EXPECT_EQ(sources.foods[1].name, "Bread");
  EXPECT_EQ(sources.foods[2].code, "120");
  // Over the two days: milk 1.5 servings, bread 3, apple 1.
  EXPECT_DOUBLE_EQ(sources.foods[0].total[CALO], 180);
  EXPECT_DOUBLE_EQ(sources.foods[0].total[CALC], 450);
  EXPECT_DOUBLE_EQ(sources.foods[1].total[CALO], 240);
  EXPECT_DOUBLE_EQ(sources.foods[1].total[PROT], 9);
  EXPECT_DOUBLE_EQ(sources.foods[2].total[CALO], 95);
  EXPECT_DOUBLE_EQ(sources.foods[2].total[CALC], 0);
  EXPECT_EQ(sources.newer, "");
  EXPECT_EQ(sources.disagrees, -1);
}

TEST(SourcesOf, MostFirstThenTheOthersWithSharesAddingUpTo100) {
  TwoDays suite;
  const FoodSources sources = ReadFoodSources(suite.fs, kRoot, suite.results);
  // 120 + 90 + 47.5 = 257.5 kcal a day: 46.60%, 34.95%, 18.45%.
  NutrientSources shown = SourcesOf(sources, CALO, 2, 2, 0);
  EXPECT_DOUBLE_EQ(shown.sum, 257.5);
  ASSERT_EQ(shown.rows.size(), 3u);
  EXPECT_EQ(shown.rows[0].food->name, "Bread");
  EXPECT_DOUBLE_EQ(shown.rows[0].amount, 120);
  EXPECT_EQ(shown.rows[0].percent, 47);
  EXPECT_EQ(shown.rows[1].food->name, "Milk");
  EXPECT_EQ(shown.rows[1].percent, 35);
  EXPECT_EQ(shown.rows[2].food, nullptr);  // the other foods: the apple
  EXPECT_EQ(shown.rows[2].others, 1u);
  EXPECT_DOUBLE_EQ(shown.rows[2].amount, 47.5);
  EXPECT_EQ(shown.rows[2].percent, 18);

  // Every food that gave any; the apple gave no calcium.
  shown = SourcesOf(sources, CALC, 2, 0, 1);
  ASSERT_EQ(shown.rows.size(), 1u);
  EXPECT_EQ(shown.rows[0].food->name, "Milk");
  EXPECT_DOUBLE_EQ(shown.rows[0].amount, 225);
  EXPECT_DOUBLE_EQ(shown.rows[0].percent, 100);
  EXPECT_TRUE(SourcesOf(sources, ALCO, 2, 0, 1).rows.empty());
}

TEST(ReadFoodSources, SaysWhenTheRecordIsNotTheOneAnalysed) {
  TwoDays suite;
  Touched touched(suite.fs, std::string(kRoot) + "/MORVADEX/12345678.9E2");
  EXPECT_EQ(ReadFoodSources(touched, kRoot, suite.results).newer, "MORVADEX\\12345678.9E2");

  suite.results.daily_average[PROT] = 12;  // the foods give 10.5 g a day
  const FoodSources sources = ReadFoodSources(suite.fs, kRoot, suite.results);
  EXPECT_EQ(sources.disagrees, PROT);
  EXPECT_DOUBLE_EQ(sources.disagreeing_sum, 10.5);
}

TEST(ReadFoodSources, FailsAsTheAnalysisWouldOnWhatItCannotRead) {
  const struct {
    const char* what;
    std::string path, contents;  // "" contents: removed
    std::string message;
  } cases[] = {
      {"no food record", "aNEW#/150/120", "", "cannot open aNEW#\\150\\120: no such file"},
      {"no day count", "MORVADEX/12345678.9G", "", "cannot open MORVADEX\\12345678.9G: no such file"},
      {"too many days", "MORVADEX/12345678.9G", "11\r\n",
       "cannot show the food sources: the diet record holds 11 days, more than 10"},
  };
  for (const auto& c : cases) {
    TwoDays suite;
    suite.fs.Remove(std::string(kRoot) + "/" + c.path);
    if (!c.contents.empty()) suite.fs.AddFile(std::string(kRoot) + "/" + c.path, c.contents);
    try {
      ReadFoodSources(suite.fs, kRoot, suite.results);
      ADD_FAILURE() << c.what;
    } catch (const rt::Failure& failure) {
      EXPECT_EQ(std::string(failure.what()), c.message) << c.what;
    }
  }
}

}  // namespace
}  // namespace dietreport
