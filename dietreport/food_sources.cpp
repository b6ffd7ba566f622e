#include "dietreport/food_sources.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <map>
#include <numeric>
#include <set>

#include "dietreport/files_read.h"
#include "dietreport/report.h"
#include "runtime/base/failure.h"
#include "runtime/files/commit_record.h"
#include "runtime/files/dos_path.h"
#include "runtime/files/files.h"
#include "runtime/text/numbers.h"
#include "runtime/text/text.h"
#include "suite/diet_listing.h"
#include "suite/diet_record.h"
#include "suite/diet_walk.h"
#include "suite/food_record.h"

namespace dietreport {

namespace {

// The FoodFields index of crude fibre (columns 98 to 102).
constexpr int kCrudeFibreField = 6;

bool Later(const rt::FileInfo& a, const rt::FileInfo& b) {
  return a.mtime != b.mtime ? a.mtime > b.mtime : a.mtime_nsec > b.mtime_nsec;
}

// The oldest (`newest` false) or the newest of the four result files that
// can be found, by the time each was last written; none when none can.
std::optional<rt::FileInfo> ResultFileWritten(rt::FileSystem& fs, const std::string& root,
                                              const ResultSet& results, bool newest) {
  std::optional<rt::FileInfo> found;
  for (const char letter : {'H', 'L', 'M', 'N'}) {
    std::string host;
    rt::FileInfo info;
    if (rt::ResolveDosPath(fs, root, results.stem + letter, &host) != 0 ||
        fs.Stat(host, &info) != 0) {
      continue;
    }
    if (!found || (newest ? Later(info, *found) : Later(*found, info))) found = info;
  }
  return found;
}

// The first file of `read` written after any of the result files (after
// the oldest of them).
std::string NewerThanResults(rt::FileSystem& fs, const std::string& root,
                             const ResultSet& results, const std::set<std::string>& read) {
  const std::optional<rt::FileInfo> oldest = ResultFileWritten(fs, root, results, false);
  if (!oldest) return {};
  for (const std::string& host : read) {
    rt::FileInfo info;
    if (fs.Stat(host, &info) == 0 && Later(info, *oldest)) return DosFormOf(root, host);
  }
  return {};
}

// The sentence of a count the tables do not hold, as a cause: "the diet
// record holds 11 days, more than 10".
[[noreturn]] void FailCount(const std::string& sentence) {
  std::string cause = sentence;
  if (!cause.empty()) cause[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(cause[0])));
  while (!cause.empty() && (cause.back() == '.' || cause.back() == ' ')) cause.pop_back();
  rt::Fail("cannot show the food sources", "", cause);
}

void CheckSums(const ResultSet& results, FoodSources& sources) {
  if (results.day_count < 1) return;
  for (int j = 0; j < kNutrientCount; ++j) {
    double sum = 0, magnitude = std::fabs(results.daily_average[j]);
    for (const FoodSource& food : sources.foods) {
      sum += food.total[j] / results.day_count;
      magnitude += std::fabs(food.total[j]) / results.day_count;
    }
    if (!AgreeWithin(sum, results.daily_average[j], magnitude)) {
      sources.disagrees = j;
      sources.disagreeing_sum = sum;
      return;
    }
  }
}

}  // namespace

FoodSources ReadFoodSources(rt::FileSystem& fs, const std::string& root, const ResultSet& results,
                            suite::RatioTable ratios) {
  ReadsNoted noted(fs);
  rt::Files files(noted, root);
  const suite::DietRecord record =
      suite::LoadDietRecords(files, results.user_ssn, [](const std::string& sentence) {
        FailCount(sentence);
      });
  FoodSources sources;
  std::map<std::string, size_t> index;  // the food record's path: its place in foods
  suite::DietListing listing;
  suite::FoodComposition food;
  FoodSource* current = nullptr;
  suite::WalkDiet(
      record, ratios, listing, food, [](float) {},
      [&](int meal, float entry) { suite::PutEntryInHand(record, meal, entry, listing); },
      [&] {
        suite::ReadFoodRecord(files, suite::Columns(listing.current_entry, 61, 3), food);
        const std::string code(rt::Trimmed(food.food_code));
        const auto [at, added] =
            index.emplace(std::string(food.food_block) + "\\" + code, sources.foods.size());
        if (added) {
          sources.foods.push_back({code, std::string(rt::Trimmed(suite::Columns(food.food_record, 1, 35))), {}});
        }
        current = &sources.foods[at->second];
      },
      [&](const suite::NutrientTotals& totals, int, const suite::Portion& portion) {
        // What the analysis adds: the value of the text of each amount.
        for (int j = 0; j < kNutrientCount; ++j) {
          current->total[j] += rt::NumberTextValue(totals.entry_amounts[j]);
        }
        // Fibre by the same rule: the field's single scaled by the portion.
        const double fibre = rt::NumberTextValue(
            suite::ScaledAmount(portion.portion_factor, food.food_field(kCrudeFibreField)));
        current->fibre += fibre;
        sources.fibre_total += fibre;
        const size_t day = static_cast<size_t>(suite::Cell(listing.current_day));
        if (day >= 1 && static_cast<float>(day) <= results.day_count) {
          if (sources.fibre_by_day.size() < day) sources.fibre_by_day.resize(day);
          sources.fibre_by_day[day - 1] += fibre;
        }
      });
  CheckSums(results, sources);
  sources.newer = NewerThanResults(fs, root, results, noted.read);
  return sources;
}

std::string AnalysisDate(rt::FileSystem& fs, const std::string& root, const ResultSet& results) {
  const std::optional<rt::FileInfo> newest = ResultFileWritten(fs, root, results, true);
  if (!newest) return {};
  const std::time_t when = static_cast<std::time_t>(newest->mtime);
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) return {};
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

NutrientSources SourcesOf(const FoodSources& sources, int nutrient, float day_count, size_t top,
                          int decimals) {
  NutrientSources shown;
  shown.nutrient = nutrient;
  if (day_count < 1) return shown;
  std::vector<const FoodSource*> giving;
  for (const FoodSource& food : sources.foods) {
    if (food.total[nutrient] != 0) giving.push_back(&food);
  }
  std::stable_sort(giving.begin(), giving.end(), [nutrient](const FoodSource* a, const FoodSource* b) {
    return a->total[nutrient] > b->total[nutrient];
  });
  for (size_t i = 0; i < giving.size(); ++i) {
    const double amount = giving[i]->total[nutrient] / day_count;
    shown.sum += amount;
    if (top == 0 || i < top) {
      shown.rows.push_back({giving[i], 0, amount, 0});
    } else if (i == top) {
      shown.rows.push_back({nullptr, 1, amount, 0});
    } else {
      shown.rows.back().others += 1;
      shown.rows.back().amount += amount;
    }
  }
  if (shown.sum > 0) {
    std::vector<double> percents;
    for (const SourceRow& row : shown.rows) percents.push_back(row.amount / shown.sum * 100.0);
    const double scale = std::pow(10.0, decimals);
    for (size_t i = 0; i < shown.rows.size(); ++i) {
      shown.rows[i].percent = std::round(percents[i] * scale) / scale;
    }
  }
  return shown;
}

}  // namespace dietreport
