// The checks that a result set is of one analysis (result_set.h).
#include <cctype>
#include <cmath>
#include <string>

#include "dietreport/report_nutrients.h"
#include "dietreport/result_set.h"
#include "runtime/base/failure.h"

namespace dietreport {

namespace {

// "food energy", "vitamin C": the report's name as a sentence carries it.
std::string InText(int nutrient) {
  std::string name(ReportNutrientOf(nutrient).name);
  name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  return name;
}

std::string AmountText(double value, int nutrient) {
  return CountText(static_cast<float>(value)) + " " + std::string(StoredUnitOf(nutrient));
}

// `what`: "the saturated fat of MORSNK".
void CheckAmount(float value, const std::string& dos_path, size_t line, int nutrient,
                 const std::string& what) {
  const std::string where = "line " + std::to_string(line) + ", " + what + ",";
  if (value < 0) {
    rt::Fail("cannot use", dos_path,
             where + " is negative (" + AmountText(value, nutrient) + "); no food gives less "
             "than nothing");
  }
  if (value > kMaxAmount) {
    rt::Fail("cannot use", dos_path,
             where + " is " + AmountText(value, nutrient) +
                 ", more than any food gives (10^9 in any unit)");
  }
}

void CheckAmounts(const ResultSet& set) {
  for (int m = 0; m < kMealCount; ++m) {
    for (int j = 0; j < kNutrientCount; ++j) {
      CheckAmount(set.meal_average[m][j], set.stem + "H", m * kNutrientCount + j + 1, j,
                  "the " + InText(j) + " of " + std::string(suite::kMealNames[m + 1]));
    }
  }
  for (int j = 0; j < kNutrientCount; ++j) {
    CheckAmount(set.daily_average[j], set.stem + "L", j + 1, j,
                "the daily average of " + InText(j));
  }
  for (size_t d = 0; d < set.day_total.size(); ++d) {
    for (int j = 0; j < kNutrientCount; ++j) {
      CheckAmount(set.day_total[d][j], set.stem + "M", d * kNutrientCount + j + 1, j,
                  "the " + InText(j) + " of day " + std::to_string(d + 1));
    }
  }
}

// The three figures of one nutrient's daily average and what each was
// summed from.
struct Figures {
  double from_meals = 0, meals_magnitude = 0;  // the six H averages added
  double from_days = 0, days_magnitude = 0;    // the M totals over the day count
  double daily = 0;                            // L
};

Figures FiguresOf(const ResultSet& set, int j) {
  Figures f;
  f.daily = set.daily_average[j];
  for (int m = 0; m < kMealCount; ++m) {
    f.from_meals += set.meal_average[m][j];
    f.meals_magnitude += std::fabs(set.meal_average[m][j]);
  }
  // No whole day: every sum of the analysis is 0, and so is its average.
  for (const NutrientValues& day : set.day_total) {
    f.from_days += day[j] / static_cast<double>(set.day_count);
    f.days_magnitude += std::fabs(day[j]) / static_cast<double>(set.day_count);
  }
  return f;
}

void CheckAgreement(const ResultSet& set, int j) {
  const Figures f = FiguresOf(set, j);
  const double magnitude = std::fabs(f.daily) + f.meals_magnitude + f.days_magnitude;
  const bool daily_meals = AgreeWithin(f.daily, f.from_meals, magnitude);
  const bool daily_days = AgreeWithin(f.daily, f.from_days, magnitude);
  if (daily_meals && daily_days) return;
  const bool meals_days = AgreeWithin(f.from_meals, f.from_days, magnitude);
  const std::string h = set.stem + "H", l = set.stem + "L", m = set.stem + "M";
  const std::string days = "over the day count " + CountText(set.day_count);
  const std::string end = "; the files are not of one analysis";
  if (meals_days) {
    rt::Fail("cannot use", l,
             "its " + InText(j) + ", " + AmountText(f.daily, j) +
                 ", is neither the sum of the meal averages in " + h + " nor the day totals in " +
                 m + " " + days + ", which both give " + AmountText(f.from_meals, j) + end);
  }
  if (daily_meals) {
    rt::Fail("cannot use", m,
             "its day totals of " + InText(j) + " give " + AmountText(f.from_days, j) +
                 " a day " + days + ", but " + l + " and the meal averages in " + h + " give " +
                 AmountText(f.daily, j) + end);
  }
  rt::Fail("cannot use", h,
           "its six meal averages of " + InText(j) + " add up to " + AmountText(f.from_meals, j) +
               ", but " + l + " gives " + AmountText(f.daily, j) + " and the day totals in " + m +
               " " + AmountText(f.from_days, j) + " a day " + days + end);
}

}  // namespace

bool AgreeWithin(double a, double b, double magnitude) {
  return std::fabs(a - b) <= 5e-6 * magnitude + 1e-30;
}

void CheckResultSet(const ResultSet& set) {
  CheckAmounts(set);
  for (int j = 0; j < kNutrientCount; ++j) CheckAgreement(set, j);
}

}  // namespace dietreport
