#include "dietrecord/record_listing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "dietrecord/entry_rules.h"
#include "runtime/text/numbers.h"
#include "runtime/text/text.h"
#include "suite/diet_walk.h"
#include "suite/nutrients.h"
#include "suite/portion.h"

namespace dietrecord {

namespace {

// The columns of a listed entry: its number, its food's name, its amount
// and measure, then the grams and the food energy, 80 in all.
constexpr size_t kNumberWidth = 3;
constexpr size_t kNameWidth = 35;  // a food record's name: columns 1 to 35
constexpr size_t kAmountColumns = 23;
constexpr size_t kFigureWidth = 8;
constexpr size_t kLabelWidth = kNumberWidth + 1 + kNameWidth + 2 + kAmountColumns;

// The diet tables of `diet` as the analysis reads them from its files: the
// same DietEntry texts, the same counts.
suite::DietRecord TablesOf(const Diet& diet) {
  suite::DietRecord record;
  record.day_count = static_cast<float>(diet.days);
  for (int d = 1; d <= diet.days; ++d) {
    auto bytes = std::make_shared<std::string>();
    std::vector<std::pair<size_t, size_t>> spans[7];
    for (int m = 1; m <= 6; ++m) {
      for (const Entry& entry : diet.meals[d][m]) {
        const std::string text = EntryText(entry);
        spans[m].emplace_back(bytes->size(), text.size());
        *bytes += text;
      }
      record.meal_entry_count[m][d] = static_cast<float>(diet.meals[d][m].size());
    }
    const std::string_view all(*bytes);
    for (int m = 1; m <= 6; ++m) {
      for (size_t e = 0; e < spans[m].size(); ++e) {
        record.diet_entry_table[m][d][e + 1] = all.substr(spans[m][e].first, spans[m][e].second);
      }
    }
    record.entry_bytes.push_back(std::move(bytes));
  }
  return record;
}

// One decimal, as both columns show their figures, in at most 7 columns:
// a figure too large for that loses its decimal, then shows its exponent.
std::string Figure(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", value);
  if (std::string(text) == "-0.0") return "0.0";
  if (std::strlen(text) > kFigureWidth - 1) std::snprintf(text, sizeof text, "%.0f", value);
  if (std::strlen(text) > kFigureWidth - 1) std::snprintf(text, sizeof text, "%.1e", value);
  return text;
}

bool IsNamed(std::string_view measure) {
  return std::find(kNamedMeasures.begin(), kNamedMeasures.end(), measure) != kNamedMeasures.end();
}

// The amount and measure as the entry gives them: a weight as it was
// given; a measure that begins with a number stands for that many nominal
// grams, which the food's ratio turns into its grams, and says so: "1 x 150
// g" is a weight of 150 g, "1 x 150 nominal g" may count 161.4 g.
std::string AmountAndMeasure(const Entry& entry, const Food* food) {
  if (const std::optional<GivenForm> given = food ? GivenWeight(entry, *food) : std::nullopt) {
    if (given->measure.empty()) return given->amount;
    return given->amount + (GramsOfUnit(given->measure) != 0 ? " " : " x ") + given->measure;
  }
  if (!IsNamed(entry.measure) && NumberLength(entry.measure) > 0) {
    return entry.amount + " x " + entry.measure + " nominal g";
  }
  if (entry.measure.empty()) return entry.amount;
  return entry.amount + " " + entry.measure;
}

void EntryLines(const ListedEntry& listed, size_t number, bool by_description,
                std::vector<std::string>& lines) {
  const std::vector<std::string> names =
      WrapWords(listed.food && !by_description ? listed.food->Name()
                                               : std::string_view(listed.entry->description),
                kNameWidth);
  const std::vector<std::string> amounts = WrapWords(AmountAndMeasure(*listed.entry, listed.food), kAmountColumns);
  const size_t rows = std::max({names.size(), amounts.size(), size_t{1}});
  for (size_t row = 0; row < rows; ++row) {
    std::string line = row == 0 ? rt::PadLeft(std::to_string(number), kNumberWidth) : std::string(kNumberWidth, ' ');
    line += " " + rt::PadRight(row < names.size() ? names[row] : "", kNameWidth) + "  " +
            rt::PadRight(row < amounts.size() ? amounts[row] : "", kAmountColumns);
    if (row == 0) line += rt::PadLeft(Figure(listed.grams), kFigureWidth) + rt::PadLeft(Figure(listed.kcal), kFigureWidth);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(std::move(line));
  }
  if (!listed.food) {
    for (const std::string& row : WrapWords("Not counted: " + listed.why + ".", 80 - 4)) {
      lines.push_back("    " + row);
    }
  }
}

}  // namespace

std::string ListingHeading() {
  return rt::PadRight("NO. FOOD", kNumberWidth + 3 + kNameWidth) + rt::PadRight("AMOUNT AND MEASURE", kAmountColumns) +
         rt::PadLeft("GRAMS", kFigureWidth) + rt::PadLeft("KCAL", kFigureWidth);
}

std::vector<std::string> EntryRows(const ListedEntry& listed, size_t number, bool by_description) {
  std::vector<std::string> rows;
  EntryLines(listed, number, by_description, rows);
  return rows;
}

// A line of the figures' columns: `label` in the columns of the entry's
// texts, then the grams and the food energy.
std::string TotalRow(const std::string& label, double grams, float kcal) {
  return rt::PadRight(label, kLabelWidth) + rt::PadLeft(Figure(grams), kFigureWidth) +
         rt::PadLeft(Figure(kcal), kFigureWidth);
}

std::string CountOf(std::string_view number, std::string_view one, std::string_view more) {
  return std::string(number) + " " + std::string(number == "1" ? one : more);
}

std::vector<std::string> WrapWords(std::string_view text, size_t width) {
  std::vector<std::string> rows;
  std::string row;
  size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    const size_t end = std::min(text.find(' ', at), text.size());
    std::string_view word = text.substr(at, end - at);
    at = end;
    if (!row.empty() && row.size() + 1 + word.size() <= width) {
      row += ' ';
      row += word;
      continue;
    }
    if (!row.empty()) rows.push_back(std::move(row));
    row.clear();
    // A word longer than a row has to be cut; every other one goes whole.
    while (word.size() > width) {
      rows.emplace_back(word.substr(0, width));
      word.remove_prefix(width);
    }
    row = word;
  }
  if (!row.empty()) rows.push_back(std::move(row));
  return rows;
}

RecordListing ListRecord(const Diet& diet, FoodBook& foods) {
  RecordListing listing;
  const suite::DietRecord record = TablesOf(diet);
  suite::DietListing in_hand;
  suite::FoodComposition food;
  ListedEntry* current = nullptr;
  const suite::RatioTable ratios = foods.ratios();
  const suite::NutrientTotals totals = suite::WalkDiet(
      record, ratios, in_hand, food,
      [&](float day) {
        ListedDay listed;
        listed.day = suite::Cell(day);
        listing.days.push_back(std::move(listed));
      },
      [&](int meal, float entry) {
        suite::PutEntryInHand(record, meal, entry, in_hand);
        ListedDay& day = listing.days.back();
        if (day.meals.empty() || day.meals.back().meal != meal) {
          ListedMeal listed;
          listed.meal = meal;
          day.meals.push_back(std::move(listed));
        }
        ListedEntry listed;
        listed.entry = &diet.meals[day.day][meal][static_cast<size_t>(suite::Cell(entry)) - 1];
        day.meals.back().entries.push_back(std::move(listed));
        current = &day.meals.back().entries.back();
      },
      [&] {
        current->food = foods.Find(current->entry->code, &current->why);
        // A food that is not there counts nothing: an empty record.
        food = current->food ? current->food->composition : suite::FoodComposition{};
      },
      [&](const suite::NutrientTotals& running, int, const suite::Portion& portion) {
        current->kcal = running.entry_amounts[suite::CALO];
        current->grams = static_cast<double>(portion.portion_factor) *
                         rt::TextValue(food.food_field(0));
      });

  for (ListedDay& day : listing.days) {
    float day_kcal = 0;
    for (int m = 1; m <= 6; ++m) {
      day_kcal = day_kcal + static_cast<float>(totals.meal_totals[suite::CALO][day.day][m].value());
    }
    day.kcal = day_kcal;
    for (ListedMeal& meal : day.meals) {
      meal.kcal = static_cast<float>(totals.meal_totals[suite::CALO][day.day][meal.meal].value());
      for (const ListedEntry& entry : meal.entries) meal.grams += entry.grams;
      day.grams += meal.grams;
      day.entries += static_cast<int>(meal.entries.size());
    }
    listing.entries += day.entries;
  }
  return listing;
}

std::vector<std::string> ListingLines(const RecordListing& listing, std::string_view user) {
  std::vector<std::string> lines;
  const std::string days = std::to_string(listing.days.size());
  const std::string entries = CountOf(std::to_string(listing.entries), "entry", "entries");
  lines.push_back("Diet record of user " + std::string(user) + ": " + CountOf(days, "day", "days") +
                  ", " + entries + ".");
  lines.push_back("");
  lines.push_back(ListingHeading());
  double grams = 0;
  for (const ListedDay& day : listing.days) {
    const std::string name = "Day " + std::to_string(day.day);
    lines.push_back("");
    lines.push_back(name);
    if (day.meals.empty()) lines.push_back("    Nothing is recorded on " + name + ".");
    for (const ListedMeal& meal : day.meals) {
      const std::string meal_name(suite::kMealNames[meal.meal]);
      lines.push_back(meal_name);
      for (size_t e = 0; e < meal.entries.size(); ++e) EntryLines(meal.entries[e], e + 1, false, lines);
      lines.push_back(TotalRow(
          "    " + meal_name + " in all: " +
              CountOf(std::to_string(meal.entries.size()), "entry", "entries"),
          meal.grams, meal.kcal));
    }
    lines.push_back(TotalRow(name + " in all: " + CountOf(std::to_string(day.entries), "entry", "entries"),
                              day.grams, day.kcal));
    grams += day.grams;
  }
  if (listing.days.size() > 1) {
    float kcal = 0;
    for (const ListedDay& day : listing.days) kcal = kcal + day.kcal;
    lines.push_back("");
    lines.push_back(TotalRow("All " + days + " days: " + entries, grams, kcal));
  }
  return lines;
}

}  // namespace dietrecord
