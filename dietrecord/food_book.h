#pragma once
// The foods of the suite's food database (aNEW#), read through the same
// food record reader as the analysis, each once, by the code an entry
// names.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "suite/food_record.h"
#include "suite/portion.h"
#include "suite/serving_weight_table.h"

namespace rt {
class Files;
}  // namespace rt

namespace dietrecord {

// The highest code a food can have: a code of 701 or more names no block of
// the database (the analysis would look for it in the block of the entry
// before).
inline constexpr int kMaxFoodCode = 700;

struct Food {
  std::string code;  // as the file is named: 1 to 3 digits
  suite::FoodComposition composition;
  float volume_ratio = 0;  // of its new number; 0 when the table has none
  // Whether the household volume measures (and grams) apply: its ratio and
  // its serving weight are not 0. Otherwise every measure counts in servings.
  bool by_volume = false;

  // The record's fields without their blanks: its name (columns 1 to 35),
  // its serving (37 to 48), the serving's grams (62 to 66) and food energy
  // (74 to 78).
  std::string_view Name() const;
  std::string_view Serving() const;
  std::string_view Grams() const;
  std::string_view FoodEnergy() const;
  // Whether it is one of the user's own foods: "own" as its old number.
  bool Own() const;
};

class FoodBook {
 public:
  explicit FoodBook(rt::Files& files,
                    suite::RatioTable ratios = suite::RatioTable(suite::kServingWeightTable));
  FoodBook(const FoodBook&) = delete;
  FoodBook& operator=(const FoodBook&) = delete;

  // The food of a code, or nullptr with the reason in *why ("no food file
  // aNEW#\100\58 (no such file)"): a code is 1 to 3 digits of a value from
  // 1 to 700 whose food file can be read.
  const Food* Find(std::string_view code, std::string* why);

  // Every food of the database in the order of their codes: the food files
  // of each block directory that are where their codes lead.
  std::vector<const Food*> All();

  suite::RatioTable ratios() const { return ratios_; }

 private:
  // A code of 1 to 3 digits as an index of the foods read: its value and
  // its length, so that 57 and 057 (two file names) are two foods.
  static size_t IndexOf(std::string_view code);
  struct Known {
    std::optional<Food> food;
    std::string why;  // when there is no food
  };

  rt::Files& files_;
  suite::RatioTable ratios_;
  // Each code looked up, by its index: a pointer a slot, so that the table
  // of every possible code stays small and only the codes read take room.
  std::array<std::unique_ptr<Known>, 4000> known_{};
};

}  // namespace dietrecord
