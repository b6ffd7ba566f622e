#pragma once
// A user's own foods and recipes in the suite's food database: food
// records like every other (the same 228 columns, read by the analysis as
// any food), under the codes 651 to 700 that a new suite keeps free, each
// marked "own" in its old-number field. A recipe is one such food whose
// figures are those of its ingredients, counted by the analysis's own
// portion and accumulation code, for one of its servings.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dietrecord/diet_csv.h"
#include "dietrecord/food_book.h"

namespace rt {
class Files;
class FileSystem;
}  // namespace rt

namespace dietrecord {

// The codes of own foods: the last block of the database (aNEW#\700).
inline constexpr int kFirstOwnCode = 651;
inline constexpr int kLastOwnCode = 700;

// The old number that marks an own food's record (Food::Own).
inline constexpr std::string_view kOwnMark = "own";

// The header an own foods CSV starts with; any of the 26 nutrient codes,
// and FIBE for the crude fibre, may follow in any order.
inline constexpr std::string_view kOwnFoodsHeader = "name,serving,grams";
// The header of a recipe's ingredients.
inline constexpr std::string_view kRecipeHeader = "code,amount,measure";

struct OwnFood {
  std::string name;     // code page 437, at most 35 characters
  std::string serving;  // at most 12
  // The FoodFields: 0 the serving's grams, 1 to 27 water to alcohol (6 the
  // crude fibre), in the record's units for one serving.
  std::array<double, 28> fields{};
};

// The food record of an own food, checked as the database's records are
// (228 columns, no comma, blanks between the fields, every field a number
// of at most 5 characters); the problem as the end of a sentence otherwise.
std::optional<std::string> OwnFoodRecord(const OwnFood& food, std::string* problem);

// A number of at least 0 in the 5 columns of a field, with as many decimals
// as fit (148.8, 0.025, 12345); nothing above 99999.
std::optional<std::string> FieldText(double value);

struct OwnFoods {
  std::vector<OwnFood> foods;
  std::optional<CsvProblem> refusal;
};
// The foods of an own foods CSV: one a row, a nutrient left out (or empty)
// 0; the first problem refuses the whole file.
OwnFoods ReadOwnFoodsCsv(std::string_view csv);

// The one food of a recipe: its ingredients (code, amount, measure, as an
// entry takes them, weights included) counted as the analysis counts them,
// summed, and divided by `servings` (more than 0); the serving's weight
// their grams divided by `servings`.
OwnFoods ReadRecipeCsv(std::string_view csv, FoodBook& foods, std::string_view name,
                       double servings);

// Writes the foods into the free codes of 651 to 700, all or none, under
// the food block's lock and commit record; gives their codes, in the order
// of the foods. A food file that exists is never replaced: too few free
// codes are refused (status 1) with nothing changed.
std::vector<std::string> AddOwnFoods(rt::Files& files, const std::vector<OwnFood>& foods,
                                     const std::function<void()>& on_wait);

// Removes the own food of a code, which no diet record of the suite may
// use (refused, status 1, naming the record that does); gives its name.
std::string RemoveOwnFood(rt::FileSystem& fs, const std::string& root, std::string_view code,
                          const std::function<void()>& on_wait);

}  // namespace dietrecord
