#include "dietrecord/entry_rules.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "runtime/base/failure.h"
#include "runtime/text/cp437.h"
#include "runtime/text/numbers.h"
#include "runtime/text/text.h"
#include "suite/nutrients.h"

namespace dietrecord {

namespace {

struct MealName {
  std::string_view name;
  int meal;
};
constexpr MealName kMealNameList[] = {
    {"bfst", 1},          {"lunch", 2},           {"supper", 3},
    {"morsnk", 4},        {"aftsnk", 5},          {"evesnk", 6},
    {"breakfast", 1},     {"morning snack", 4},   {"afternoon snack", 5},
    {"evening snack", 6},
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The plural a surprise names the measure by ("not as cups").
std::string_view UnitsOf(std::string_view measure) {
  if (measure == "a teaspoon") return "teaspoons";
  if (measure == "a tablespoon") return "tablespoons";
  if (measure == "a cup") return "cups";
  if (measure == "an ounce") return "ounces";
  return "grams";
}

bool IsNamedMeasure(std::string_view measure) {
  for (const std::string_view named : kNamedMeasures) {
    if (measure == named) return true;
  }
  return false;
}

}  // namespace

namespace {

std::string ServingsText(float factor) {
  // The singular goes with the number as it shows: 0.9999 shows as 1.
  const std::string shown = ShortNumber(factor, 3);
  return shown + (shown == "1" ? " serving" : " servings");
}

}  // namespace

const char kMealNamesTaken[] =
    "BFST, LUNCH, SUPPER, MORSNK, AFTSNK or EVESNK, or breakfast, lunch, supper, morning snack, "
    "afternoon snack or evening snack";

int MealOfName(std::string_view name) {
  std::string lower;
  for (const char c : rt::Trimmed(name)) lower += Lower(c);
  for (const MealName& known : kMealNameList) {
    if (lower == known.name) return known.meal;
  }
  return 0;
}

size_t NumberLength(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  bool digits = false;
  while (at < text.size() && IsDigit(text[at])) ++at, digits = true;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && IsDigit(text[at])) ++at, digits = true;
  }
  if (!digits) return 0;
  // An exponent counts only with its digits.
  if (at < text.size() && (Lower(text[at]) == 'e' || Lower(text[at]) == 'd')) {
    size_t exponent = at + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    if (exponent < text.size() && IsDigit(text[exponent])) {
      while (exponent < text.size() && IsDigit(text[exponent])) ++exponent;
      at = exponent;
    }
  }
  return at;
}

std::string AmountProblem(std::string_view amount) {
  if (amount.size() > kAmountWidth) {
    return Quoted(amount) + " is longer than " + std::to_string(kAmountWidth) + " characters";
  }
  const float value = static_cast<float>(rt::TextValue(amount));
  if (amount.empty() || NumberLength(amount) != amount.size() || !std::isfinite(value) ||
      value < 0) {
    return Quoted(amount) + " is not a number of at least 0";
  }
  return {};
}

std::string MeasureProblem(std::string_view measure) {
  if (measure.size() > kMeasureWidth) {
    return Quoted(measure) + " is longer than " + std::to_string(kMeasureWidth) + " characters";
  }
  if (IsNamedMeasure(measure)) return {};
  const float grams = static_cast<float>(rt::TextValue(measure));
  if (NumberLength(measure) == 0) {
    return Quoted(measure) +
           " is none of the measures (a teaspoon, a tablespoon, a cup, an ounce, a gram, a "
           "standard serving, a single item as sold) and does not begin with a number of grams";
  }
  if (!std::isfinite(grams) || grams < 0) {
    return Quoted(measure) + " does not begin with a number of grams of at least 0";
  }
  return {};
}

std::string DescriptionProblem(std::string_view description) {
  if (description.size() > kDescriptionWidth) {
    return Quoted(description) + " is longer than " + std::to_string(kDescriptionWidth) +
           " characters";
  }
  for (const char c : description) {
    if (c == ',') return Quoted(description) + " holds a comma, which would end the entry there";
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      return Quoted(description) + " holds a control character";
    }
  }
  return {};
}

std::string ShortNumber(double value, int decimals) {
  char room[64];
  std::snprintf(room, sizeof(room), "%.*f", decimals, value);
  std::string text = room;
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return text;
}

EntryPreview PreviewEntry(const Entry& entry, const Food& food, suite::RatioTable ratios) {
  EntryPreview preview;
  preview.count = suite::CountEntry(EntryText(entry), food.composition, ratios);
  // The largest sum the analysis makes of one meal's amounts: its entries
  // of every day (a day total holds fewer), which must stay a finite single.
  constexpr float kLargest =
      std::numeric_limits<float>::max() / static_cast<float>(kMaxDays * kMaxMealEntries);
  for (const float amount : preview.count.amounts) {
    if (!(std::fabs(amount) <= kLargest)) preview.finite = false;
  }
  const bool serving_measure =
      entry.measure == "a standard serving" || entry.measure == "a single item as sold";
  if (!serving_measure && !food.by_volume) {
    const std::string phrase =
        IsNamedMeasure(entry.measure) ? entry.measure : entry.measure + " grams";
    preview.surprise = phrase + " of " + std::string(food.Name()) + " counts as " +
                       ServingsText(preview.count.portion.portion_factor) + ", not as " +
                       std::string(UnitsOf(entry.measure));
  }
  return preview;
}

std::string PortionLine(const Entry& entry, const Food& food, const EntryPreview& preview) {
  const float factor = preview.count.portion.portion_factor;
  const std::string eaten = IsNamedMeasure(entry.measure)
                                ? entry.amount + " " + entry.measure
                                : entry.amount + " x " + entry.measure + " g";
  const double weight = rt::TextValue(food.Grams());
  return eaten + ": " + ServingsText(factor) + " of " + std::string(food.Serving()) + " (" +
         ShortNumber(weight, 1) + " g), " + ShortNumber(static_cast<double>(factor) * weight, 1) +
         " g, " + ShortNumber(preview.count.amounts[suite::CALO], 1) + " kcal";
}

std::string Quoted(std::string_view cp437_text) {
  return "\"" + rt::EscapeControls(cp437_text) + "\"";
}

}  // namespace dietrecord
