#pragma once
// The foods that gave each nutrient: the user's diet record and the food
// database walked as the analysis walks them (suite::WalkDiet: the same
// entry order, food record reader, portion rule and accumulation), each
// entry's amounts added to its food. Over the recorded days and divided by
// the day count, the foods' amounts add up to the daily averages of the
// result files, as long as neither the record nor the food database has
// changed since the analysis; that is checked, and told.

#include <array>
#include <string>
#include <vector>

#include "dietreport/result_set.h"
#include "suite/portion.h"
#include "suite/serving_weight_table.h"

namespace dietreport {

struct FoodSource {
  std::string code;  // the food code its entries name ("185")
  std::string name;  // the food record's name (columns 1 to 35), code page 437
  // What the food gave over all the recorded days and meals, in the units
  // of the records, as the analysis added it.
  std::array<double, kNutrientCount> total{};
  double fibre = 0;  // crude fibre, grams, added the same way
};

struct FoodSources {
  std::vector<FoodSource> foods;  // in the order the walk first met them
  // A diet or food file read that changed after any of the four result
  // files was written (its DOS path), or "".
  std::string newer;
  // The first nutrient whose foods do not add up to its daily average (each
  // food's total over the day count, AgreeWithin), or -1.
  int disagrees = -1;
  double disagreeing_sum = 0;  // what the foods give of it a day
  // Crude fibre (the food records' field of columns 98 to 102, which the
  // analysis never adds up), grams: over all days, and each whole day's.
  double fibre_total = 0;
  std::vector<double> fibre_by_day;
};

// Walks the diet record of the results' user below `root` and adds up its
// foods. Fails (rt::Failure) as the analysis would on a diet or food file
// that cannot be read, and on counts the tables do not hold.
FoodSources ReadFoodSources(rt::FileSystem& fs, const std::string& root, const ResultSet& results,
                            suite::RatioTable ratios = suite::RatioTable(suite::kServingWeightTable));

// The day the results were written (the newest of the four result files'
// times, local time), "2027-01-03", or "" when none can be read.
std::string AnalysisDate(rt::FileSystem& fs, const std::string& root, const ResultSet& results);

// One nutrient's sources as the report shows them: the foods that gave
// any, most first (the earlier met first among equals), each with what it
// gave a day and its share of what all foods gave; past `top` (0: none) the
// rest as "other foods". Each share is rounded to `decimals` as it is, so
// that the rounded shares need not add up to 100.
struct SourceRow {
  const FoodSource* food = nullptr;  // null for the other foods
  size_t others = 0;                 // how many foods the other foods are
  double amount = 0;                 // a day, in the records' unit
  double percent = 0;
};
struct NutrientSources {
  int nutrient = 0;
  double sum = 0;  // what all foods gave a day
  std::vector<SourceRow> rows;
};
NutrientSources SourcesOf(const FoodSources& sources, int nutrient, float day_count, size_t top,
                          int decimals);

}  // namespace dietreport
