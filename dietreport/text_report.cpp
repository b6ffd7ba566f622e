#include "dietreport/text_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "runtime/text/cp437.h"

namespace dietreport {

namespace {

// Column widths of the nutrient table: 20 + 1 + 10 + 1 + 9 + 1 + 6 + 1 + 11
// + 1 + 8 + 1 + 8 = 78.
constexpr int kNameWidth = 20, kUnitWidth = 10, kAverageWidth = 9, kPercentWidth = 6,
              kBarCells = 10, kDayWidth = 8;
// The meal chart: 40 cells stand for 100 percent.
constexpr int kMealBarCells = 40;

// Eighths of a cell, U+258F (one eighth) to U+2588 (full block).
constexpr std::string_view kEighths[9] = {"",       "\u258f", "\u258e", "\u258d", "\u258c",
                                          "\u258b", "\u258a", "\u2589", "\u2588"};

// Pads `text` of `columns` screen columns on the right (left-aligned) or on
// the left (right-aligned) to `width` columns.
std::string Left(std::string_view text, int width, int columns = -1) {
  if (columns < 0) columns = static_cast<int>(text.size());
  std::string out(text);
  if (columns < width) out.append(static_cast<size_t>(width - columns), ' ');
  return out;
}
std::string Right(std::string_view text, int width) {
  std::string out;
  if (static_cast<int>(text.size()) < width) out.assign(width - text.size(), ' ');
  return out.append(text);
}

int Columns(std::string_view utf8) {
  int columns = 0;
  for (char c : utf8) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

std::string Percent(double percent) {
  const double whole = std::round(percent);
  if (whole > 99999) return ">99999%";
  return std::to_string(static_cast<long>(whole)) + "%";
}

// Joins the lines, each without trailing blanks, ending in LF.
void Add(std::string& out, std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  out += line;
  out += '\n';
}

std::string Utf8Of(std::string_view cp437) {
  std::string out;
  for (char c : cp437) out += rt::Cp437ToUtf8(static_cast<std::uint8_t>(c));
  return out;
}

}  // namespace

std::string Amount(double value, int width) {
  if (value == 0) return "0";
  const double size = std::fabs(value);
  const int decimals = size >= 10 ? 1 : size >= 1 ? 2 : 3;
  char buffer[64];
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string text(buffer, result.ptr);
  if (static_cast<int>(text.size()) <= width) return text;
  result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 2);
  return std::string(buffer, result.ptr);
}

std::string Bar(double percent, double full, int cells, Bars bars) {
  if (!(percent > 0)) return {};
  const double filled = std::fmin(percent / full, 1.0) * cells;
  std::string bar;
  if (bars == Bars::kAscii) {
    bar.assign(static_cast<size_t>(std::lround(filled)), '#');
    return bar;
  }
  const long eighths = std::lround(filled * 8);
  for (long i = 0; i < eighths / 8; ++i) bar += kEighths[8];
  bar += kEighths[eighths % 8];
  return bar;
}

std::string TextReport(const Report& report, Bars bars) {
  std::string out;
  const std::string days = CountText(report.day_count);
  const size_t whole_days = report.nutrients[0].day_total.size();
  if (whole_days == 0) {
    Add(out, "Diet report for user " + Utf8Of(report.user) + ": no day recorded");
    Add(out, "");
    Add(out, "The diet analysis found no recorded day (its day count is " + days + "), so");
    Add(out, "there is nothing to report.");
    return out;
  }
  Add(out, "Diet report for user " + Utf8Of(report.user) + ": " + days +
               (report.day_count == 1 ? " day" : " days") + " analysed");
  if (report.day_count != static_cast<float>(whole_days)) {
    const std::string last = std::to_string(whole_days);
    Add(out, "The day count " + days + " is not a whole number: the analysis added up day" +
                 (whole_days == 1 ? " 1" : "s 1 to " + last));
    Add(out, "and divided by " + days + ", so every average is " +
                 Percent(whole_days / report.day_count * 100.0) + " of the average of " +
                 (whole_days == 1 ? "that day." : "those days."));
  }
  Add(out, "");
  Add(out, "Daily averages and the US Daily Values for adults");
  Add(out, Left("Nutrient", kNameWidth) + " " + Left("Unit", kUnitWidth) + " " +
               Right("Average", kAverageWidth) + " " + Right("% DV", kPercentWidth) + " " +
               Left("", kBarCells + 1) + " " + Right("Lowest", kDayWidth) + " " +
               Right("Highest", kDayWidth));
  for (const NutrientRow& row : report.nutrients) {
    std::string percent, bar;
    if (row.percent) {
      percent = Percent(*row.percent);
      bar = Bar(*row.percent, 100, kBarCells, bars);
      if (std::round(*row.percent) > 100) bar += "+";
    }
    Add(out, Left(row.name, kNameWidth) + " " + Left(row.unit, kUnitWidth) + " " +
                 Right(Amount(row.average, kAverageWidth), kAverageWidth) + " " +
                 Right(percent, kPercentWidth) + " " + Left(bar, kBarCells + 1, Columns(bar)) +
                 " " + Right(Amount(row.lowest, kDayWidth), kDayWidth) + " " +
                 Right(Amount(row.highest, kDayWidth), kDayWidth));
  }
  Add(out, "");
  Add(out, "% DV: the daily average as a percentage of the US Daily Value for adults");
  Add(out, "and children of 4 years or more (21 CFR 101.9(c)(8)(iv) and (c)(9), before");
  Add(out, "the 2016 revision); food energy against the 2,000 kcal reference intake.");
  Add(out, "A bar cell is 10%; \"+\" marks more than 100%. Lowest and highest: the");
  Add(out, "smallest and largest day total.");

  double energy = 0;
  for (const MealShare& meal : report.meals) energy += meal.energy;
  Add(out, "");
  if (report.meals[0].percent) {
    Add(out, "Food energy by meal (daily averages, " + Amount(energy, 12) + " kcal in all)");
    for (const MealShare& meal : report.meals) {
      const double percent = meal.percent.value_or(0);
      Add(out, Left(meal.meal, 6) + " " + Right(Amount(meal.energy, 9), 9) + " kcal " +
                   Right(Percent(percent), 5) + "  " + Bar(percent, 100, kMealBarCells, bars));
    }
  } else {
    Add(out, "Food energy by meal: no food energy was recorded.");
  }

  // Day totals of energy and the three energy-giving nutrients.
  constexpr int kDayColumns[] = {suite::CALO, suite::PROT, suite::FAT, suite::CARB};
  Add(out, "");
  Add(out, "Day totals");
  std::string header = "Day";
  std::vector<int> widths;
  for (int j : kDayColumns) {
    const NutrientRow& row = report.nutrients[j];
    const std::string title = std::string(row.name) + " " + std::string(row.unit);
    widths.push_back(std::max(static_cast<int>(title.size()), 9));
    header += "  " + Right(title, widths.back());
  }
  Add(out, header);
  const size_t day_blocks = report.nutrients[0].day_total.size();
  for (size_t d = 0; d < day_blocks; ++d) {
    std::string line = Right(std::to_string(d + 1), 3);
    for (size_t c = 0; c < widths.size(); ++c) {
      const NutrientRow& row = report.nutrients[kDayColumns[c]];
      line += "  " + Right(Amount(row.day_total[d], widths[c]), widths[c]);
    }
    Add(out, line);
  }
  return out;
}

}  // namespace dietreport
