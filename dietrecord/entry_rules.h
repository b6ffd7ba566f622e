#pragma once
// What an entry may hold, as the analysis reads it, and what it counts as:
// the rules that the import and the dialogue both apply, and the sentences
// that tell an entry's portion and the surprises of the DOS rules.

#include <array>
#include <optional>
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
// The measures and their forms that an entry takes, for a refusal.
extern const char kMeasureFormsTaken[];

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

// The named measure (one of kNamedMeasures) that a person means by a text:
// a named measure in any case ("a Cup", "A TEASPOON"), or a short or plural
// form of one ("cup", "cups", "tbsp", "tablespoons", "tsp", "teaspoons",
// "serving", "servings" for a standard serving), also after "a" ("a
// tbsp"), blanks around it passed over. Nothing for any other text: not
// "g", "oz" or "ounce", which are weights (WeightOf), nor a number of
// nominal grams.
std::optional<std::string_view> MeasureOfWords(std::string_view text);

// Whether an amount as typed holds its measure as well: a weight ("100 g")
// or a number and a measure of MeasureOfWords ("2 cups", "1 1/2 tbsp",
// "\xAB cup"), so that no measure is asked for.
bool AmountHoldsMeasure(std::string_view amount);

// A description as an entry can hold it. An entry ends at a comma, so each
// comma becomes a semicolon, which the analysis shows as it shows any
// character; `commas` says that every semicolon of the text was a comma,
// so that the person's text can be given back (not so when they typed a
// semicolon too, or where `mark_room` says the entry has no room for the
// mark: a given weight of 16 characters). A problem as DescriptionProblem
// gives it.
struct TakenDescription {
  std::string text;
  bool replaced = false;  // a comma became a semicolon
  bool commas = false;    // and the text can be given back (Entry::commas)
  std::string problem;
};
TakenDescription TakeDescription(std::string_view typed, bool mark_room);
// The sentence that tells a person of the replacement.
std::string CommaNote(bool given_back);
// The description as the person wrote it, where the entry can tell.
std::string WrittenDescription(const Entry& entry);

// A number as a person reads it: at most `decimals` places, trailing zeros
// and a point without digits after it dropped ("1.5", "366", "0.615").
std::string ShortNumber(double value, int decimals);

// Weights. A number followed by g, kg, oz or lb (any case, a blank between
// or not) is a weight: the entry counts that weight of the food, whatever
// its ratio. Not so the named measures "a gram" and "an ounce", which the
// analysis takes as parts of a cup (a 226.8th and an eighth) and turns into
// the food's grams through its ratio.
//
// An entry given as a weight is written as servings of the food's record:
// the amount is the single nearest to grams / serving grams, in the
// shortest text that reads back as that single, and the measure is "a
// standard serving", which the analysis (and a DOS program) counts as that
// many servings with no ratio: exactly the weight, as far as a single holds
// it. Columns 64 to 80, which no program reads, keep the amount and the
// measure as they were given after a blank (" 1|100 g", " 0.25|kg", " 3.5
// oz|"), so that an export gives them back.
inline constexpr size_t kGivenWidth = 17;

// The grams of `text` when the whole of it is a weight ("100 g", "3.5oz",
// "0.25 kg"), a number of the forms ReadNumber takes before the unit.
std::optional<double> WeightOf(std::string_view text);
// The grams of one unit ("g", "kg", "oz", "lb", or their names written
// out, "grams", "ounce"; any case), or 0.
double GramsOfUnit(std::string_view unit);

// A number as a person types it, as the text the analysis reads: a number
// the analysis reads as it stands ("1.5", ".5", "1E2"), a decimal comma
// ("1,5" is 1.5), a fraction ("1/2", "1 1/2") or the fractions of code page
// 437 ("\xAB" is one half, "1\xAC" one and a quarter). Nothing, with the
// problem as the end of a sentence, for any other text, and for a comma
// before exactly three digits ("1,500", "2,250 g"), which reads as a
// decimal comma to some and as a thousands comma to others: the problem
// names both numbers to type.
std::optional<std::string> ReadNumber(std::string_view typed, std::string* problem);

// What an entry stores for an amount and a measure as a person gave them
// (code page 437, without trailing blanks): the weight written as servings
// (see above); a named measure, its short or plural form, or a number and
// one ("1 cup" as the measure of 2 is 2 "a cup"; "2 cups" as the amount
// with no measure, the same) as the named measure; a number of nominal
// grams as it stands.
// A problem names its field ("amount" or "measure") and says what is wrong
// as the end of a sentence.
struct TakenPortion {
  std::string amount, measure, given;  // the entry's texts
  std::string field, problem;          // when it is refused
};
TakenPortion TakePortion(std::string_view amount, std::string_view measure, const Food& food);

// The amount and measure of an entry given as a weight, as they were given,
// while its servings are still those of that weight for the food; nothing
// for any other entry.
struct GivenForm {
  std::string amount, measure;
};
std::optional<GivenForm> GivenWeight(const Entry& entry, const Food& food);

// The amount and measure a CSV gives for an entry so that it is read back
// as the analysis counts it now: a weight as it was given; for a food that
// has no cup weight, a measure other than a serving measure (which the
// analysis counts in servings) as "a standard serving"; a measure of nominal
// grams that would read as a weight or a measure ("28.5 g", "2 cups", "A
// CUP") as its number alone (0 where there is none), and so an amount that
// would read as one with its measure.
// `food` is nullptr for a code without a food: the texts stand.
GivenForm PortionForCsv(const Entry& entry, const Food* food);

// How the analysis counts an entry of a food (the suite's CountEntry).
struct EntryPreview {
  suite::EntryCount count;
  // Every one of its 26 amounts is small enough for a total of the largest
  // record of such entries to be a finite single.
  bool finite = true;
};
EntryPreview PreviewEntry(const Entry& entry, const Food& food, suite::RatioTable ratios);

// The entry as the analysis counts it, in one line: "1.5 a cup: 1.5
// servings of 1 cup (244 g), 366 g, 148.8 kcal" (the servings of the food
// record, their grams, their food energy); a weight as it was given ("100
// g: 0.41 servings of 1 cup (244 g), 100 g, 61 kcal").
std::string PortionLine(const Entry& entry, const Food& food, const EntryPreview& preview);

// Why a volume measure is refused for a food without a cup weight, naming
// what works: "Salmon Atlantic wild raw has no cup weight: give a weight
// (120 g) or servings (1 = half a fillet, 198 g)". `grams` is the weight
// offered as the example.
std::string NoCupWeight(const Food& food, std::string_view grams);

// Quotes a text for a sentence, its control bytes escaped ("\"a\\x09b\"").
std::string Quoted(std::string_view cp437_text);

}  // namespace dietrecord
