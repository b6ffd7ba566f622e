#include "dietrecord/entry_rules.h"

#include <algorithm>
#include <cctype>
#include <charconv>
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

bool IsNamedMeasure(std::string_view measure) {
  for (const std::string_view named : kNamedMeasures) {
    if (measure == named) return true;
  }
  return false;
}

bool IsServingMeasure(std::string_view measure) {
  return measure == "a standard serving" || measure == "a single item as sold";
}

// The short and plural forms of the named measures, lowered, with the
// index of their measure in kNamedMeasures. "ounce", "gram" and their
// plurals are not here: they are weights.
struct MeasureWord {
  std::string_view word;
  size_t measure;
};
constexpr MeasureWord kMeasureWords[] = {
    {"teaspoon", 0},         {"teaspoons", 0},         {"tsp", 0},         {"tsps", 0},
    {"tsp.", 0},             {"tablespoon", 1},        {"tablespoons", 1}, {"tbsp", 1},
    {"tbsps", 1},            {"tbsp.", 1},             {"tbs", 1},         {"cup", 2},
    {"cups", 2},             {"serving", 5},           {"servings", 5},    {"a serving", 5},
    {"standard serving", 5}, {"standard servings", 5},
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A number and a named measure typed together: "2 cups", "1 1/2 tbsp",
// "\xABcup" (the number as ReadNumber gives it).
struct MeasuredParts {
  std::string number;
  std::string_view measure;
};
std::optional<MeasuredParts> SplitMeasured(std::string_view text) {
  size_t letter = 0;
  while (letter < text.size() && !IsLetter(text[letter])) ++letter;
  size_t number_end = letter;
  while (number_end > 0 && text[number_end - 1] == ' ') --number_end;
  if (letter == text.size() || number_end == 0) return std::nullopt;
  const std::optional<std::string_view> measure = MeasureOfWords(text.substr(letter));
  if (!measure) return std::nullopt;
  std::string problem;
  std::optional<std::string> number = ReadNumber(text.substr(0, number_end), &problem);
  if (!number) return std::nullopt;
  return MeasuredParts{std::move(*number), *measure};
}

std::string ServingsText(float factor) {
  // The singular goes with the number as it shows: 0.9999 shows as 1.
  const std::string shown = ShortNumber(factor, 3);
  return shown + (shown == "1" ? " serving" : " servings");
}

float Single(std::string_view text) { return static_cast<float>(rt::TextValue(text)); }

// The text the analysis reads as the value it reads from `text`: its
// number alone, or "0" where there is none.
std::string AsTheAnalysisReads(std::string_view text) {
  const size_t length = NumberLength(text);
  return length == 0 ? "0" : std::string(text.substr(0, length));
}

// The shortest text that the analysis reads back as the single nearest to
// `value`.
std::string SingleText(double value) {
  const float single = static_cast<float>(value);
  // The shortest text that reads back as the single; read as the analysis
  // reads it (through a double), checked, else the 9 digits that always do.
  char room[32];
  const std::to_chars_result shortest = std::to_chars(room, room + sizeof(room), single);
  std::string text(room, shortest.ptr);
  if (Single(text) == single) return text;
  std::snprintf(room, sizeof(room), "%.9g", static_cast<double>(single));
  return room;
}

// A weight's number and its unit: "1.5" and "kg" of "1,5 kg" (the number
// as ReadNumber gives it, the unit as typed, with the blanks before it).
struct WeightParts {
  std::string number, unit;
  double grams = 0;
};
std::optional<WeightParts> SplitWeight(std::string_view text) {
  size_t unit = text.size();
  while (unit > 0 && std::isalpha(static_cast<unsigned char>(text[unit - 1]))) --unit;
  const double per_unit = GramsOfUnit(text.substr(unit));
  size_t number_end = unit;
  while (number_end > 0 && text[number_end - 1] == ' ') --number_end;
  if (per_unit == 0 || number_end == 0) return std::nullopt;
  std::string problem;
  const std::optional<std::string> number = ReadNumber(text.substr(0, number_end), &problem);
  if (!number) return std::nullopt;
  WeightParts parts{*number, std::string(text.substr(number_end)), 0};
  parts.grams = rt::TextValue(*number) * per_unit;
  return parts;
}

}  // namespace

const char kMeasureFormsTaken[] =
    "a teaspoon or tsp, a tablespoon or tbsp, a cup or cups, an ounce, a gram, a standard "
    "serving or serving, a single item as sold; or a weight: g, kg, oz, lb";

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
  for (const char c : measure) {
    if (c == ',') return Quoted(measure) + " holds a comma, which would end the entry there";
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      return Quoted(measure) + " holds a control character";
    }
  }
  const float grams = static_cast<float>(rt::TextValue(measure));
  if (NumberLength(measure) == 0) {
    return Quoted(measure) + " is none of the measures (" + kMeasureFormsTaken +
           ") and does not begin with a number of grams";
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

std::optional<std::string_view> MeasureOfWords(std::string_view text) {
  // The longest text taken, "a single item as sold", lowered in place.
  char room[24];
  const std::string_view trimmed = rt::Trimmed(text);
  if (trimmed.empty() || trimmed.size() > sizeof(room)) return std::nullopt;
  for (size_t i = 0; i < trimmed.size(); ++i) room[i] = Lower(trimmed[i]);
  const std::string_view lower(room, trimmed.size());
  for (const std::string_view named : kNamedMeasures) {
    if (lower == named) return named;
  }
  // A short form is taken with the article as well: "a tbsp" as "tbsp".
  const std::string_view word = lower.starts_with("a ") ? rt::Trimmed(lower.substr(2)) : lower;
  for (const MeasureWord& known : kMeasureWords) {
    if (lower == known.word || word == known.word) return kNamedMeasures[known.measure];
  }
  return std::nullopt;
}

bool AmountHoldsMeasure(std::string_view amount) {
  return SplitWeight(amount).has_value() || SplitMeasured(amount).has_value();
}

TakenDescription TakeDescription(std::string_view typed, bool mark_room) {
  TakenDescription taken;
  taken.text = typed;
  const bool semicolons = typed.find(';') != std::string_view::npos;
  for (char& c : taken.text) {
    if (c == ',') c = ';', taken.replaced = true;
  }
  taken.commas = taken.replaced && !semicolons && mark_room;
  taken.problem = DescriptionProblem(taken.text);
  return taken;
}

std::string CommaNote(bool given_back) {
  return std::string("An entry cannot hold a comma: each comma of the description is kept as a "
                     "semicolon") +
         (given_back ? ", and --export gives it back as a comma."
                     : " (with the semicolons typed, --export gives them all as semicolons).");
}

std::string WrittenDescription(const Entry& entry) {
  std::string text = entry.description;
  if (entry.commas) std::replace(text.begin(), text.end(), ';', ',');
  return text;
}

double GramsOfUnit(std::string_view unit) {
  // The longest unit, "kilograms", lowered in place.
  char room[9];
  if (unit.empty() || unit.size() > sizeof(room)) return 0;
  for (size_t i = 0; i < unit.size(); ++i) room[i] = Lower(unit[i]);
  const std::string_view lower(room, unit.size());
  // The short units, and their names written out ("100 grams" is a weight
  // too, not 100 of the analysis's nominal grams).
  if (lower == "g" || lower == "gram" || lower == "grams") return 1;
  if (lower == "kg" || lower == "kilogram" || lower == "kilograms") return 1000;
  // The avoirdupois ounce and pound.
  if (lower == "oz" || lower == "ounce" || lower == "ounces") return 28.349523125;
  if (lower == "lb" || lower == "lbs" || lower == "pound" || lower == "pounds") return 453.59237;
  return 0;
}

std::optional<double> WeightOf(std::string_view text) {
  const std::optional<WeightParts> parts = SplitWeight(text);
  if (!parts) return std::nullopt;
  return parts->grams;
}

std::optional<std::string> ReadNumber(std::string_view typed, std::string* problem) {
  const std::string_view text = typed.substr(0, std::min(typed.size(), typed.find_last_not_of(' ') + 1));
  if (!text.empty() && NumberLength(text) == text.size()) return std::string(text);
  size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  // Digits from `at`, as a whole number; false where there are none.
  const auto whole = [&text, &at](double* value) {
    const size_t from = at;
    double number = 0;
    while (at < text.size() && IsDigit(text[at])) number = number * 10 + (text[at++] - '0');
    *value = number;
    return at > from;
  };
  double first = 0, second = 0, third = 0;
  const bool has_first = whole(&first);
  // A decimal comma: "1,5".
  if (has_first && at < text.size() && text[at] == ',') {
    ++at;
    const size_t decimals = at;
    const bool digits = whole(&second);
    // "1,500" is 1.5 with a decimal comma but 1500 with a thousands comma
    // (a US spreadsheet's): a comma before exactly three digits and no
    // point is taken as neither. "0,250" can only be a decimal comma.
    if (at - decimals == 3 && first != 0 &&
        (at == text.size() || (text[at] != '.' && text[at] != ','))) {
      const std::string point = ShortNumber(first + second / 1000, 3);
      const std::string thousands = ShortNumber(first * 1000 + second, 0);
      *problem = " is taken neither as " + point + " nor as " + thousands +
                 " (a comma before three digits separates the thousands in US numbers): type " +
                 point + " or " + thousands;
      return std::nullopt;
    }
    if (digits && at == text.size()) {
      return std::string(text.substr(0, decimals - 1)) + "." + std::string(text.substr(decimals));
    }
  } else {
    // "1/2", "1 1/2", "\xAB" (one half), "1\xAC" (one and a quarter).
    const size_t after_first = at;
    while (at < text.size() && text[at] == ' ') ++at;
    if (at + 1 == text.size() && (text[at] == '\xAB' || text[at] == '\xAC')) {
      return ShortNumber(first + (text[at] == '\xAB' ? 0.5 : 0.25), 6);
    }
    at = after_first;
    if (has_first && at < text.size() && text[at] == '/') {
      ++at;
      if (whole(&second) && at == text.size() && second != 0) return ShortNumber(first / second, 6);
    } else if (has_first && at < text.size() && text[at] == ' ') {
      while (at < text.size() && text[at] == ' ') ++at;
      if (whole(&second) && at < text.size() && text[at] == '/') {
        ++at;
        if (whole(&third) && at == text.size() && third != 0 && second < third) {
          return ShortNumber(first + second / third, 6);
        }
      }
    }
  }
  *problem = " is not a number of at least 0";
  if (text.find(',') != std::string_view::npos) {
    *problem += " (a decimal comma is taken as a point: 1,5 is 1.5)";
  }
  return std::nullopt;
}

std::string NoCupWeight(const Food& food, std::string_view grams) {
  if (Single(food.Grams()) == 0) {
    return std::string(food.Name()) + " has no serving weight: give servings (1 = " +
           std::string(food.Serving()) + ")";
  }
  return std::string(food.Name()) + " has no cup weight: give a weight (" + std::string(grams) +
         " g) or servings (1 = " + std::string(food.Serving()) + ", " + std::string(food.Grams()) +
         " g)";
}

TakenPortion TakePortion(std::string_view amount, std::string_view measure, const Food& food) {
  TakenPortion taken;
  const auto refuse = [&taken](std::string field, std::string problem) {
    taken = TakenPortion();
    taken.field = std::move(field);
    taken.problem = std::move(problem);
    return taken;
  };
  std::optional<WeightParts> weight;
  std::string given_amount, given_measure;
  if (measure.empty() && (weight = SplitWeight(amount))) {
    // "100 g" as the amount, with no measure.
    given_amount = weight->number + weight->unit;
  } else {
    std::string problem;
    std::optional<MeasuredParts> measured;
    // "2 cups" as the amount, with no measure.
    if (measure.empty() && (measured = SplitMeasured(amount))) measure = measured->measure;
    const std::optional<std::string> number =
        measured ? std::optional<std::string>(measured->number) : ReadNumber(amount, &problem);
    if (!number) return refuse("amount", Quoted(amount) + problem);
    if (problem = AmountProblem(*number); !problem.empty()) return refuse("amount", problem);
    taken.amount = *number;
    const double per_unit = GramsOfUnit(measure);
    if (per_unit != 0) {
      // "100" and "g".
      weight = WeightParts{*number, std::string(measure), rt::TextValue(*number) * per_unit};
      given_amount = *number;
      given_measure = measure;
    } else if ((weight = SplitWeight(measure))) {
      // "1" and "100 g".
      given_amount = *number;
      given_measure = weight->number + weight->unit;
      weight->grams *= rt::TextValue(*number);
    } else {
      if (const std::optional<std::string_view> named = MeasureOfWords(measure)) {
        // "a Cup", "cups", "tbsp".
        measure = *named;
      } else if ((measured = SplitMeasured(measure))) {
        // "2" and "1/2 cup": 2 times half a cup.
        const double product = rt::TextValue(*number) * rt::TextValue(measured->number);
        const std::string shown = *number + " " + std::string(measure);
        if (!(product >= 0)) return refuse("amount", Quoted(shown) + " is not an amount of at least 0");
        if (!std::isfinite(static_cast<float>(product))) {
          return refuse("amount", Quoted(shown) + " counts as more than a total can hold");
        }
        taken.amount = SingleText(product);
        measure = measured->measure;
      }
      if (problem = MeasureProblem(measure); !problem.empty()) return refuse("measure", problem);
      if (!IsServingMeasure(measure) && !food.by_volume) {
        const double grams = rt::TextValue(measure) * rt::TextValue(*number);
        return refuse("measure",
                      NoCupWeight(food, NumberLength(measure) > 0 && std::isfinite(grams) &&
                                                grams > 0
                                            ? ShortNumber(grams, 1)
                                            : "100"));
      }
      taken.measure = measure;
      return taken;
    }
  }
  const std::string shown = given_amount + (given_measure.empty() ? "" : " " + given_measure);
  const float serving_grams = Single(food.Grams());
  if (serving_grams == 0) return refuse("measure", NoCupWeight(food, ""));
  const double servings = weight->grams / static_cast<double>(serving_grams);
  if (!(weight->grams >= 0)) return refuse("amount", Quoted(shown) + " is not a weight of at least 0");
  if (!std::isfinite(static_cast<float>(servings))) {
    return refuse("amount", Quoted(shown) + " counts as more than a total can hold");
  }
  // A blank first: column 64 stays blank after the code, so that even a
  // reader of the whole code field (61 to 80) reads the code alone.
  taken.given = " " + given_amount + "|" + given_measure;
  if (taken.given.size() > kGivenWidth) {
    return refuse("amount", Quoted(shown) + " is longer than " +
                                std::to_string(kGivenWidth - 1) + " characters, the most a weight " +
                                "is kept in");
  }
  taken.amount = SingleText(servings);
  taken.measure = "a standard serving";
  return taken;
}

std::optional<GivenForm> GivenWeight(const Entry& entry, const Food& food) {
  const size_t bar = entry.given.find('|');
  if (bar == std::string::npos || !entry.given.starts_with(' ') ||
      entry.measure != "a standard serving") {
    return std::nullopt;
  }
  GivenForm form{entry.given.substr(1, bar - 1), entry.given.substr(bar + 1)};
  const TakenPortion again = TakePortion(form.amount, form.measure, food);
  if (!again.problem.empty() || again.given != entry.given || again.amount != entry.amount) {
    return std::nullopt;
  }
  return form;
}

GivenForm PortionForCsv(const Entry& entry, const Food* food) {
  if (food != nullptr) {
    if (std::optional<GivenForm> given = GivenWeight(entry, *food)) return *given;
  }
  GivenForm form{entry.amount, entry.measure};
  if (IsServingMeasure(entry.measure)) return form;
  // What a CSV reads otherwise than the analysis does: a fraction or a
  // weight, where the analysis reads the number in front.
  std::string problem;
  const std::optional<std::string> amount = ReadNumber(entry.amount, &problem);
  if (amount && Single(*amount) != Single(entry.amount)) form.amount = AsTheAnalysisReads(entry.amount);
  if (food != nullptr && !food->by_volume) {
    form.measure = "a standard serving";
  } else if (!IsNamedMeasure(entry.measure) &&
             (GramsOfUnit(entry.measure) != 0 || SplitWeight(entry.measure) ||
              MeasureOfWords(entry.measure) || SplitMeasured(entry.measure))) {
    form.measure = AsTheAnalysisReads(entry.measure);
  }
  if (!amount && AmountHoldsMeasure(form.amount)) form.amount = AsTheAnalysisReads(entry.amount);
  return form;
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
  return preview;
}

std::string PortionLine(const Entry& entry, const Food& food, const EntryPreview& preview) {
  const float factor = preview.count.portion.portion_factor;
  std::string eaten;
  if (const std::optional<GivenForm> given = GivenWeight(entry, food)) {
    eaten = given->amount;
    if (!given->measure.empty()) {
      eaten += (GramsOfUnit(given->measure) != 0 ? " " : " x ") + given->measure;
    }
  } else if (IsNamedMeasure(entry.measure)) {
    eaten = entry.amount + " " + entry.measure;
  } else {
    eaten = entry.amount + " x " + entry.measure + " nominal g";
  }
  const double weight = rt::TextValue(food.Grams());
  return eaten + ": " + ServingsText(factor) + " of " + std::string(food.Serving()) + " (" +
         ShortNumber(weight, 1) + " g), " + ShortNumber(static_cast<double>(factor) * weight, 1) +
         " g, " + ShortNumber(preview.count.amounts[suite::CALO], 1) + " kcal";
}

std::string Quoted(std::string_view cp437_text) {
  // A refusal quotes a short piece: the start of a long text, and its length.
  constexpr size_t kShown = 40;
  if (cp437_text.size() > kShown + 10) {
    return "\"" + rt::EscapeControls(cp437_text.substr(0, kShown)) + "...\" (" +
           std::to_string(cp437_text.size()) + " characters)";
  }
  return "\"" + rt::EscapeControls(cp437_text) + "\"";
}

}  // namespace dietrecord
