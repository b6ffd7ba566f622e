#pragma once
// The diet record files of one user and the diet tables read from them: the
// day count, the six meal counts of every day and every day's DietEntry
// records. Filled once at the start of the run, only read afterwards.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <functional>

#include "runtime/text/numbers.h"
#include "runtime/text/text.h"

namespace rt {
class Files;
}  // namespace rt

namespace suite {

// Table bounds: subscripts 0 to 10 for days and meals, 0 to 15 for entries.
inline constexpr int kTableSize = 11;
inline constexpr int kEntrySize = 16;
inline constexpr int kMaxDays = 10;
inline constexpr int kMaxMealEntries = 15;

template <class T>
using ByDay = std::array<T, kTableSize>;  // [day]
template <class T>
using ByMeal = std::array<T, kTableSize>;  // [meal]
template <class T>
using ByDayMeal = std::array<std::array<T, kTableSize>, kTableSize>;  // [day][meal]

// Subscript of a table cell: the nearest whole number of a counter.
inline int Cell(float value) { return static_cast<int>(rt::NearestWhole(value)); }

// The characters from column `column` (from 1), at most `width` of them, as
// SubText gives them, without a copy: how the fixed-column records of the
// suite are cut.
inline std::string_view Columns(std::string_view text, long column, long width) {
  if (width < 1 || column > rt::TextLength(text)) return {};
  if (column < 1) column = 1;
  return text.substr(static_cast<size_t>(column - 1), static_cast<size_t>(width));
}

struct DietRecord {
  rt::Text user_file_stem;
  float day_count = 0;
  // MealEntryCount [meal 0..6][day 0..10]; meal and day 0 unused.
  std::array<ByDay<float>, 7> meal_entry_count{};
  // DietEntryTable [meal 0..6][day 0..10][entry 0..15]; only the cells of
  // the days and entries counted are filled, as views of the E files' bytes
  // (`entry_bytes`, one text a day, shared so that a copy of the record
  // keeps its views valid): no text of its own for each entry.
  std::array<ByDay<std::array<std::string_view, kEntrySize>>, 7> diet_entry_table{};
  std::vector<std::shared_ptr<const std::string>> entry_bytes;
};

// The day number as file names carry it: no blank, sign or leading zero.
rt::Text DayText(float day);

// What a reader does with a count the tables do not hold: it is handed one
// sentence ("The diet record holds 11 days, more than 10.") and ends the
// run; should it return, the run ends with rt::Refuse (status 2) all the
// same.
using RefuseCount = std::function<void(const std::string& sentence)>;

// Reads the G file of the user's stem, every F file, then every E file.
// Counts the tables do not hold (more than 10 days, more than 15 entries in
// a meal) are refused before the first entry file is opened.
DietRecord LoadDietRecords(rt::Files& files, std::string_view user_number,
                           const RefuseCount& refuse);

}  // namespace suite
