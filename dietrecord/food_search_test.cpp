#include "dietrecord/food_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dietrecord/test_foods.h"

namespace dietrecord {
namespace {

using testing::Record;

// Foods in memory, and the codes of those a search finds, in its order.
class FoodSearch : public ::testing::Test {
 protected:
  FoodSearch() {
    s_.Add("aNEW#/50/3", Record("Chocolate syrup w/ whole milk", "1", {}) + "\r\n");
    s_.Add("aNEW#/50/9", Record("MILK WHOLE", "3", {{0, "244"}}) + "\r\n");
    s_.Add("aNEW#/100/57", Record("Buttermilk whole", "3", {{0, "245"}}) + "\r\n");
    s_.Add("aNEW#/100/60", Record("Cr\x8Ame br\x81l\x82" "e", "1", {}) + "\r\n");  // Crème brülée
    s_.Add("aNEW#/150/120", Record("Bread whole-wheat", "1", {}) + "\r\n");
    // Files the analysis would never read for their codes, and others.
    s_.Add("aNEW#/50/57", Record("Milk in the wrong block", "1", {}) + "\r\n");
    s_.Add("aNEW#/100/x1", Record("Milk without a code", "1", {}) + "\r\n");
    s_.Add("aNEW#/700/999", Record("Milk beyond the codes", "1", {}) + "\r\n");
  }
  std::vector<std::string> Codes(const std::vector<std::string>& texts) {
    std::vector<std::string> codes;
    for (const Food* food : FindFoods(foods_.All(), SearchWords(texts))) codes.push_back(food->code);
    return codes;
  }
  suite::testing::MemorySuite s_;
  FoodBook foods_{s_.files};
};

TEST_F(FoodSearch, EveryWordInAnyOrderAndCaseThoseStartingAWordFirst) {
  struct Case {
    std::vector<std::string> texts;
    std::vector<std::string> codes;
  };
  const std::vector<Case> cases = {
      // "milk" starts a word in 3 and 9, but is inside "Buttermilk".
      {{"milk"}, {"3", "9", "57"}},
      {{"WHOLE", "Milk"}, {"3", "9", "57"}},
      {{"whole milk"}, {"3", "9", "57"}},
      {{"  milk   whole "}, {"3", "9", "57"}},
      {{"butter"}, {"57"}},
      // After a hyphen a word starts too.
      {{"wheat"}, {"120"}},
      // The accented capitals and small letters of the code page are one letter.
      {{"CR\x8Ame", "BR\x9AL\x90" "E"}, {"60"}},
      {{"milk", "bread"}, {}},
      {{"wrong"}, {}},
      {{"beyond"}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Codes(c.texts), c.codes) << c.texts[0];
}

TEST_F(FoodSearch, ALineOfAFoodTellsItsServingAndItsMeasures) {
  std::string why;
  EXPECT_EQ(FoundLine(*foods_.Find("9", &why)),
            "  9  MILK WHOLE                           1 serving      244 g        kcal  by volume");
  EXPECT_EQ(FoundLine(*foods_.Find("3", &why)),
            "  3  Chocolate syrup w/ whole milk        1 serving          g        kcal  in servings");
}

}  // namespace
}  // namespace dietrecord
