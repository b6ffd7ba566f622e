#include "dietscan/food_record.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "dietscan/nutrients.h"
#include "runtime/files.h"
#include "runtime/numbers.h"
#include "runtime/screen.h"

namespace dietscan {

static_assert(FoodFieldOf(WATE) == 1 && FoodFieldOf(CARB) == 5 && FoodFieldOf(CALC) == 7 &&
              FoodFieldOf(ALCO) == kFoodFieldCount - 1);

rt::Text StripLeadingBlanks(std::string_view text) {
  size_t first = 0;
  while (first < text.size() && text[first] == ' ') ++first;
  return rt::Text(text.substr(first));
}

void FoodBlockOf(std::string_view code, rt::Text& food_block) {
  // The tests run in order and a later match replaces an earlier one; the
  // code's value is the same for each of them.
  const double v = rt::TextValue(code);
  if (v < 51) food_block = "50";
  for (int k = 2; k <= 14; ++k) {
    if (v > 50.0 * (k - 1) && v < 50.0 * k + 1) food_block = std::to_string(50 * k);
  }
}

void ShowFoodRecord(rt::Files& files, rt::Screen& screen, const DietListing& listing,
                    FoodComposition& food) {
  food.food_code = StripLeadingBlanks(Columns(listing.current_entry, 61, 3));
  FoodBlockOf(food.food_code, food.food_block);

  // The code keeps its trailing blanks as a value; the file name does not.
  std::string_view file_name = food.food_code;
  while (!file_name.empty() && file_name.back() == ' ') file_name.remove_suffix(1);
  rt::Text path = "aNEW#\\";
  path.append(food.food_block).append("\\").append(file_name);
  files.OpenFile(path, 2, rt::Files::Mode::kInput);
  food.food_record = files.ReadTextField(2);
  files.CloseFile(2);

  screen.ClearScreen();
  // The record, then each label and its field joined in one buffer of
  // their own (the longest label and field take 42 bytes), printed as one
  // batch: the lines that the later ones scroll away are never written.
  constexpr size_t kLineRoom = 64;
  char lines[kFoodRecordFields.size()][kLineRoom];
  std::array<std::string_view, kFoodRecordFields.size() + 1> texts;
  std::vector<std::string> long_lines;  // a label and field beyond the room
  texts[0] = food.food_record;
  for (size_t i = 0; i < kFoodRecordFields.size(); ++i) {
    const FoodRecordField& field = kFoodRecordFields[i];
    const std::string_view value = Columns(food.food_record, field.column, field.width);
    if (field.label.size() + value.size() > kLineRoom) {
      long_lines.reserve(kFoodRecordFields.size());
      texts[i + 1] = long_lines.emplace_back(std::string(field.label).append(value));
      continue;
    }
    std::memcpy(lines[i], field.label.data(), field.label.size());
    if (!value.empty()) std::memcpy(lines[i] + field.label.size(), value.data(), value.size());
    texts[i + 1] = std::string_view(lines[i], field.label.size() + value.size());
  }
  screen.PrintLines(texts);
}

}  // namespace dietscan
