#include "dietrecord/food_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "dietrecord/test_foods.h"
#include "runtime/files/files.h"
#include "runtime/files/filesystem.h"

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

TEST_F(FoodSearch, EveryWordInAnyOrderAndCaseThePlainestMatchFirst) {
  struct Case {
    std::vector<std::string> texts;
    std::vector<std::string> codes;
  };
  const std::vector<Case> cases = {
      // "milk" is a word of 3 and 9, and first in 9 (which says least else),
      // but is inside "Buttermilk".
      {{"milk"}, {"9", "3", "57"}},
      {{"WHOLE", "Milk"}, {"9", "3", "57"}},
      {{"whole milk"}, {"9", "3", "57"}},
      {{"  milk   whole "}, {"9", "3", "57"}},
      {{"butter"}, {"57"}},
      // After a hyphen a word starts too; a typed hyphen parts words too.
      {{"wheat"}, {"120"}},
      {{"whole-wheat"}, {"120"}},
      // Beginnings of words, and plurals of a name's singular.
      {{"choc", "syr"}, {"3"}},
      {{"breads"}, {"120"}},
      // The accented capitals and small letters of the code page are one letter.
      {{"CR\x8Ame", "BR\x9AL\x90" "E"}, {"60"}},
      // A number is a food's code as well as a word of the names.
      {{"57"}, {"57"}},
      {{"120"}, {"120"}},
      // Leading zeros change no code, however many.
      {{"057"}, {"57"}},
      {{"0000120"}, {"120"}},
      {{"milk", "bread"}, {}},
      {{"wrong"}, {}},
      {{"beyond"}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Codes(c.texts), c.codes) << c.texts[0];
}

// What a name says besides the words typed ranks it: the database's words
// for who prepared a food say nothing of what it is, a word that names
// another food of the database makes it that food's dish (unless it is part
// of a hyphened word of kind), and a word that only qualifies a repetition
// of the typed word tells its kind.
TEST(FoodSearchRanking, WordsOfPreparationAndOtherFoodsInTheName) {
  suite::testing::MemorySuite s;
  const std::pair<const char*, const char*> foods[] = {
      {"1", "Bread egg"},       {"2", "Bread white comm prep"}, {"3", "Bread rye"},
      {"4", "Rye flour"},       {"5", "Egg whole raw"},         {"6", "Chocolate syrup"},
      {"7", "Chocolate bar milk chocolate"},                    {"8", "Syrups maple"},
      {"9", "Milk whole"},      {"10", "Cereals corn grits"},   {"11", "Cereals RTE corn"},
      {"12", "Bread whole-wheat comm prep"},                    {"13", "Wheat flour"},
  };
  for (const auto& [code, name] : foods) {
    s.Add(std::string("aNEW#/50/") + code, Record(name, "1", {}) + "\r\n");
  }
  FoodBook book(s.files);
  struct Case {
    const char* words;
    std::vector<std::string> codes;
  };
  const Case cases[] = {
      {"bread", {"2", "12", "1", "3"}},
      {"chocolate", {"7", "6"}},
      {"cereals corn", {"11", "10"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> codes;
    for (const Food* food : FindFoods(book.All(), SearchWords({c.words}))) codes.push_back(food->code);
    EXPECT_EQ(codes, c.codes) << c.words;
  }
}

// The database a new suite gets: every everyday food is found by the words
// people use for it, among the first three lines, most of them first.
TEST(FoodSearchInTheDatabase, EverydayFoodsAreFoundByTheirWords) {
  rt::RealFileSystem real;
  rt::Files files(real, SAMPLE_SUITE);
  FoodBook book(files);
  const std::vector<const Food*> all = book.All();
  ASSERT_EQ(all.size(), 650u);
  struct Case {
    const char* words;
    const char* name;  // of the food meant
    size_t place;      // at most at this place of the list
  };
  const Case cases[] = {
      {"skim milk", "Milk nonfat (skim) w/ vit A & D", 1},
      {"1% milk", "Milk lowfat 1% w/ vit A & D", 1},
      {"whole milk", "Milk whole 3.25% fat w/ add vit D", 1},
      {"plain yogurt", "Yogurt plain whole milk", 1},
      {"fruit yogurt", "Yogurt fruit low fat", 1},
      {"cheddar", "Cheese cheddar", 1},
      {"cottage cheese", "Cheese cottage creamed", 1},
      {"boiled egg", "Egg whole cooked hard-boiled", 1},
      {"fried egg", "Egg whole cooked fried", 1},
      {"scrambled egg", "Egg whole cooked scrambled", 1},
      {"white bread", "Bread white comm prep", 1},
      {"whole wheat bread", "Bread whole-wheat comm prep", 1},
      {"bagel", "Bagel plain enriched", 1},
      {"oatmeal", "Oatmeal cooked w/ water w/o salt", 1},
      {"corn flakes", "Corn flakes cereal (Kellogg's)", 1},
      {"white rice cooked", "Rice white long-grain reg cooked", 1},
      {"brown rice cooked", "Rice brown long-grain cooked", 1},
      {"pasta cooked", "Pasta macaroni cooked enriched", 1},
      {"pizza", "Pizza cheese regular crust cooked", 1},
      {"hamburger", "Hamburger single patty plain", 1},
      {"french fries", "French fried potatoes oven-heated", 1},
      {"baked potato", "Potato baked flesh & skin w/o salt", 1},
      {"apple", "Apples raw with skin", 1},
      {"banana", "Bananas raw", 1},
      {"orange", "Oranges raw", 1},
      {"grapes", "Grapes seedless raw", 1},
      {"strawberries", "Strawberries raw", 1},
      {"avocado", "Avocados raw", 1},
      {"broccoli", "Broccoli cooked boiled w/o salt", 1},
      {"carrot", "Carrots raw", 1},
      {"lettuce", "Lettuce iceberg raw", 1},
      {"tomato", "Tomatoes red ripe raw", 1},
      {"cucumber", "Cucumber with peel raw", 1},
      {"kidney beans", "Beans kidney red cooked w/o salt", 1},
      {"lentils cooked", "Lentils cooked boiled w/o salt", 1},
      {"peanut butter", "Peanut butter smooth salted", 1},
      {"almonds", "Almonds raw", 1},
      {"chicken breast roasted", "Chicken breast meat only roasted", 1},
      {"ground beef cooked", "Beef ground 80% lean cooked", 1},
      {"salmon cooked", "Salmon Atlantic wild cooked", 1},
      {"tuna canned", "Tuna light canned in water", 1},
      {"shrimp", "Shrimp cooked moist heat", 1},
      {"tofu", "Tofu raw regular", 1},
      {"butter", "Butter salted", 1},
      {"olive oil", "Oil olive salad or cooking", 1},
      {"mayonnaise", "Mayonnaise regular", 1},
      {"ketchup", "Ketchup (catsup)", 1},
      {"sugar", "Sugar granulated", 1},
      {"honey", "Honey", 1},
      {"jam", "Jam and preserves", 1},
      {"chocolate", "Chocolate bar milk chocolate", 1},
      {"bread", "Bread white comm prep", 3},
      {"bread", "Bread whole-wheat comm prep", 4},
      {"ice cream", "Ice cream vanilla", 1},
      {"potato chips", "Potato chips plain salted", 1},
      {"cola", "Cola carbonated bev w/ caffeine", 1},
      {"orange juice", "Orange juice raw", 1},
      {"coffee brewed", "Coffee brewed from grounds", 1},
      {"tea brewed", "Tea black brewed w/ tap water", 1},
      {"tap water", "Water tap drinking", 1},
      {"beer", "Beer regular (alcoholic beverage)", 1},
      {"red wine", "Wine table red", 1},
      {"white wine", "Wine table white", 1},
      {"vodka", "Vodka 80 proof (distilled)", 1},
      {"whiskey", "Whiskey 86 proof (distilled)", 1},
      {"salt table", "Salt table", 1},
      // Other words for them: plurals, British spellings, synonyms.
      {"eggs scrambled", "Egg whole cooked scrambled", 1},
      {"yoghurt fruit", "Yogurt fruit low fat", 1},
      {"skimmed milk", "Milk nonfat (skim) w/ vit A & D", 1},
      {"fries", "French fried potatoes oven-heated", 1},
      {"cola soda", "Cola carbonated bev w/ caffeine", 1},
      {"whisky", "Whiskey 86 proof (distilled)", 1},
      {"table salt", "Salt table", 1},
  };
  for (const Case& c : cases) {
    const std::vector<const Food*> found = FindFoods(all, SearchWords({c.words}));
    std::vector<std::string> shown;
    for (size_t i = 0; i < found.size() && i < c.place; ++i) shown.emplace_back(found[i]->Name());
    EXPECT_NE(std::find(shown.begin(), shown.end(), c.name), shown.end())
        << "\"" << c.words << "\" lists first: " << ::testing::PrintToString(shown);
  }
  // The fruit first, and the foods that hold the word before those that
  // only hold it inside a word.
  const std::vector<const Food*> apples = FindFoods(all, SearchWords({"apple"}));
  const auto place = [&](std::string_view name) {
    return std::find_if(apples.begin(), apples.end(),
                        [&](const Food* f) { return f->Name().starts_with(name); }) -
           apples.begin();
  };
  EXPECT_EQ(place("Apples raw"), 0);
  EXPECT_LT(place("Strudel apple"), place("Scrapple"));
  EXPECT_LT(place("Strudel apple"), place("Pineapple"));
  EXPECT_LT(place("Scrapple"), static_cast<std::ptrdiff_t>(apples.size()));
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
