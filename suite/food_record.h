#pragma once
// The food composition record of an entry: its file in the food database
// aNEW#, named by the entry's food code, and the FoodFields read from it for
// the portion and the accumulation.

#include <string_view>

#include "runtime/text/text.h"
#include "suite/nutrients.h"
#include "suite/suite_folders.h"

namespace rt {
class Files;
}  // namespace rt

namespace suite {

// FoodFields: the weight (index 0) and the 27 nutrient fields, water to alcohol.
inline constexpr int kFoodFieldCount = 28;
// The FoodFields index that feeds each NutrientCode (crude fiber, index 6,
// is shown but never accumulated).
constexpr int FoodFieldOf(int nutrient) { return nutrient < 5 ? nutrient + 1 : nutrient + 2; }

// Where FoodField 0 starts in the record (column 62), and the length of a
// record that holds every field whole.
inline constexpr size_t kFirstFieldAt = 61;
inline constexpr size_t kFullFoodRecord = kFirstFieldAt + 6 * (kFoodFieldCount - 1) + 5;

struct FoodComposition {
  rt::Text food_code;   // columns 61 to 63 of the entry, leading blanks gone
  rt::Text food_block;  // carries over to the next entry when its code matches no block
  rt::Text food_record;
  // FoodField i (0 to 27): 5 columns each, every 6 from column 62; a record
  // that ends inside a field gives its part, one that ends before it gives
  // the empty text. Cut from the record where it is read, with no copy: the
  // view is valid until the record changes.
  // Columns(food_record, 62 + 6 * i, 5), written out so that it is inlined
  // where the 26 nutrients of every entry are read.
  std::string_view food_field(int i) const {
    const size_t at = kFirstFieldAt + 6 * static_cast<size_t>(i);
    if (at >= food_record.size()) return {};
    const size_t rest = food_record.size() - at;
    return std::string_view(food_record.data() + at, rest < 5 ? rest : 5);
  }
};

rt::Text StripLeadingBlanks(std::string_view text);

// Sets `food_block` to the block directory of the code ("50" to "700"), or
// leaves it as it is when the code's value is 701 or more.
void FoodBlockOf(std::string_view code, rt::Text& food_block);

// Reads the FoodRecord of the code field `code_field` (columns 61 to 63 of
// an entry) into `food`: its code and block are set, and the first field of
// aNEW#\<block>\<code> (the code without its trailing blanks) is read. A
// missing file is a failing file operation naming that path.
void ReadFoodRecord(rt::Files& files, std::string_view code_field, FoodComposition& food);

}  // namespace suite
