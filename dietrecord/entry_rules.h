#pragma once
// What an entry may hold, as the analysis reads it, and what it counts as:
// the rules that the import and the dialogue both apply, and the sentences
// that tell an entry's portion and the surprises of the DOS rules.

#include <array>
#include <string>
#include <string_view>

#include "dietrecord/diet.h"
#include "dietrecord/food_book.h"
#include "suite/nutrient_totals.h"

namespace dietrecord {

// The longest texts an entry's columns hold.
inline constexpr size_t kDescriptionWidth = 60;
inline constexpr size_t kAmountWidth = 20;
inline constexpr size_t kMeasureWidth = 30;

// The seven measures the analysis knows by name, in the order of the
// dialogue's menu: the five volume and weight measures, then the two that
// count servings.
inline constexpr std::array<std::string_view, 7> kNamedMeasures = {
    "a teaspoon", "a tablespoon", "a cup", "an ounce", "a gram", "a standard serving",
    "a single item as sold"};

// The meal (MealCode 1 to 6) of a name: the names the screens show (BFST,
// LUNCH, SUPPER, MORSNK, AFTSNK, EVESNK) and the English ones (breakfast,
// lunch, supper, morning snack, afternoon snack, evening snack), in any case
// and with blanks around; 0 for any other text.
int MealOfName(std::string_view name);
// The names MealOfName takes, for a refusal.
extern const char kMealNamesTaken[];

// The length of the number at the start of `text` as the analysis reads
// one (TextValue): blanks, a sign, digits with a point, an exponent; 0 when
// there is no digit.
size_t NumberLength(std::string_view text);

// What is wrong with a text for its column, as the end of a sentence ("is
// not a number of at least 0"), or empty when it is taken. The texts, and
// every sentence here, are code page 437 (as the screen shows them; the
// messages on standard error are their UTF-8), without trailing blanks.
std::string AmountProblem(std::string_view amount);
std::string MeasureProblem(std::string_view measure);
std::string DescriptionProblem(std::string_view description);

// A number as a person reads it: at most `decimals` places, trailing zeros
// and a point without digits after it dropped ("1.5", "366", "0.615").
std::string ShortNumber(double value, int decimals);

// How the analysis counts an entry of a food (the suite's CountEntry), and
// where the DOS rules surprise.
struct EntryPreview {
  suite::EntryCount count;
  // Every one of its 26 amounts is small enough for a total of the largest
  // record of such entries to be a finite single.
  bool finite = true;
  // For a volume or gram measure on a food counted in servings: "a cup of
  // Muffins oat bran counts as 2 servings, not as cups"; empty otherwise.
  std::string surprise;
};
EntryPreview PreviewEntry(const Entry& entry, const Food& food, suite::RatioTable ratios);

// The entry as the analysis counts it, in one line: "1.5 a cup: 1.5
// servings of 1 cup (244 g), 366 g, 148.8 kcal" (the servings of the food
// record, their grams, their food energy).
std::string PortionLine(const Entry& entry, const Food& food, const EntryPreview& preview);

// Quotes a text for a sentence, its control bytes escaped ("\"a\\x09b\"").
std::string Quoted(std::string_view cp437_text);

}  // namespace dietrecord
