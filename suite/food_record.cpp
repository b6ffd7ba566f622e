#include "suite/food_record.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "runtime/files/files.h"
#include "runtime/text/numbers.h"

namespace suite {

static_assert(FoodFieldOf(WATE) == 1 && FoodFieldOf(CARB) == 5 && FoodFieldOf(CALC) == 7 &&
              FoodFieldOf(ALCO) == kFoodFieldCount - 1);

rt::Text StripLeadingBlanks(std::string_view text) {
  size_t first = 0;
  while (first < text.size() && text[first] == ' ') ++first;
  return rt::Text(text.substr(first));
}

namespace {

// The block directories by the k of their test: block k holds the codes
// above 50 (k - 1) up to 50 k.
constexpr std::array<std::string_view, 15> kBlockNames = {
    "", "50", "100", "150", "200", "250", "300", "350", "400", "450", "500", "550", "600",
    "650", "700"};

}  // namespace

void FoodBlockOf(std::string_view code, rt::Text& food_block) {
  // Block k (2 to 14) is chosen when v > 50 (k - 1) and v < 50 k + 1, block
  // 50 when v < 51, each test in order and a later match replacing an
  // earlier one. The tests of the lower bound hold for every k up to
  // ceil(v / 50) and those of the upper bound from some k on, so the last
  // match, when there is one, is that k, at most 14: it is found at once
  // and checked with the tests themselves. The rounded quotient has the
  // same ceiling: a v above 50 k is at least one spacing of the doubles
  // near 50 k above it, which is 32 or 64 spacings near k (50 k lies five
  // or six binades above k), so v / 50 is more than half a spacing above k
  // and rounds above it; a v up to 50 k gives a quotient up to k.
  const double v = rt::TextValue(code);
  if (v < 51) food_block = kBlockNames[1];
  if (!(v > 50)) return;  // no block above 50; a NaN passes no test
  const int k = v > 50.0 * 13 ? 14 : static_cast<int>(std::ceil(v / 50));
  if (k >= 2 && v > 50.0 * (k - 1) && v < 50.0 * k + 1) {
    food_block = kBlockNames[static_cast<size_t>(k)];
  }
}

void ReadFoodRecord(rt::Files& files, std::string_view code_field, FoodComposition& food) {
  food.food_code = StripLeadingBlanks(code_field);
  FoodBlockOf(food.food_code, food.food_block);

  // The code keeps its trailing blanks as a value; the file name does not.
  // The path aNEW#\\<block>\\<code> is put together in place (a block and a
  // code take 3 bytes each).
  std::string_view file_name = food.food_code;
  while (!file_name.empty() && file_name.back() == ' ') file_name.remove_suffix(1);
  const std::string_view block = food.food_block;
  char room[32];
  std::string long_path;
  std::string_view path;
  if (kFoodDatabase.size() + 1 + block.size() + 1 + file_name.size() <= sizeof(room)) {
    char* end = std::copy(kFoodDatabase.begin(), kFoodDatabase.end(), room);
    *end++ = '\\';
    end = std::copy(block.begin(), block.end(), end);
    *end++ = '\\';
    end = std::copy(file_name.begin(), file_name.end(), end);
    path = std::string_view(room, static_cast<size_t>(end - room));
  } else {
    path = long_path.append(kFoodDatabase).append("\\").append(block).append("\\").append(file_name);
  }
  files.OpenFile(path, 2, rt::Files::Mode::kInput);
  files.ReadTextField(2, food.food_record);
  files.CloseFile(2);
}

}  // namespace suite
