#pragma once
// The whole diet record as a listing, day by day and meal by meal: each
// entry with its food's name, the amount and measure as given, the grams it
// counts and its food energy, and the totals of each meal and day. The
// numbers are the analysis's own: every entry's portion and its addition to
// the totals of its meal go through the same walk, portion and accumulation
// code, so a meal's energy here is the meal's total the analysis makes of
// the same record, and a day's is its day total.
//
// The same lines serve the printed listing (--list-record) and the
// dialogue's screen, which scrolls them.

#include <string>
#include <string_view>
#include <vector>

#include "dietrecord/diet.h"
#include "dietrecord/food_book.h"

namespace dietrecord {

struct ListedEntry {
  const Entry* entry = nullptr;
  const Food* food = nullptr;  // nullptr: the code names no food of the database
  std::string why;             // then: why not
  double grams = 0;            // the PortionFactor times the serving's grams
  float kcal = 0;              // what the entry adds to its meal's food energy
};

struct ListedMeal {
  int meal = 0;  // MealCode
  std::vector<ListedEntry> entries;
  double grams = 0;
  float kcal = 0;  // the value of the meal's text total, as a single
};

struct ListedDay {
  int day = 0;
  std::vector<ListedMeal> meals;  // the meals that hold entries, in MealCode order
  double grams = 0;
  float kcal = 0;  // the day total: the meals' values added in MealCode order
  int entries = 0;
};

struct RecordListing {
  std::vector<ListedDay> days;
  int entries = 0;
};

// The listing of `diet`; its entries point into `diet` and into `foods`.
RecordListing ListRecord(const Diet& diet, FoodBook& foods);

// The listing as lines of at most 80 columns (code page 437): a heading,
// then for every day its entries meal by meal, each meal's total line and
// the day's. An entry takes one line, and more only when its food's name
// or its amount and measure are longer than their columns: then they go on
// in the rows below, cut between words.
std::vector<std::string> ListingLines(const RecordListing& listing, std::string_view user);

// The pieces of those lines, for the dialogue's screen of one meal: the
// row of column names, an entry's rows (its number, its food's name or,
// with `by_description`, its description, its amount and measure, the
// grams and the food energy) and a total's row.
std::string ListingHeading();
std::vector<std::string> EntryRows(const ListedEntry& listed, size_t number, bool by_description);
std::string TotalRow(const std::string& label, double grams, float kcal);

// The text cut into rows of at most `width` columns, between words: a word
// is never broken across two rows unless it is longer than a row by itself.
std::vector<std::string> WrapWords(std::string_view text, size_t width);

// "1 serving" and "2 servings": the singular exactly where the number
// shows as 1.
std::string CountOf(std::string_view number, std::string_view one, std::string_view more);

}  // namespace dietrecord
